# The group collection: the export with every flat of the tier marked (target < 2 s) and the
# booking of a returned list of 3,600 items (< 2 s).
vz_benchmark(collection_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/collection_bench.cpp)
