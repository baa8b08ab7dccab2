# The account statements: one partner over ten years (target < 100 ms), the arrears list of all
# partners for a year (< 2 s), one stairwell's block figures (< 200 ms).
vz_benchmark(statements_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/statements_bench.cpp)
