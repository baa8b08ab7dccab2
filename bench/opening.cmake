# The year opening over a tier's whole books (target < 10 s on the 3,600-flat, ten-year tier).
vz_benchmark(opening_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/opening_bench.cpp)
