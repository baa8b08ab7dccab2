# The monthly template: generation (target < 2 s) and posting (target < 1 s) on a tier's books.
vz_benchmark(charges_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/charges_bench.cpp)
