# Report rendering: a 5,000-partner list of 100 pages laid out and written to PDF.
add_executable(report_render_bench ${CMAKE_CURRENT_LIST_DIR}/report_render_bench.cpp)
target_link_libraries(report_render_bench PRIVATE vzreport)
