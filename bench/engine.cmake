# The completion engine's cost per key, against a sorted std::vector<std::string> baseline
# measured in the same run. Run: build/bench/qm_engine_bench
add_executable(qm_engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_word_list.cpp)
target_link_libraries(qm_engine_bench PRIVATE qm_engine benchmark::benchmark)
