# The dunning letter run over every stairwell of a tier for one year (target < 3 s on the
# 3,600-flat tier).
vz_benchmark(letters_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/letters_bench.cpp)
