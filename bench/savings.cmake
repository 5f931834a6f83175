# Keystroke savings on the standard split of the King James Bible and the time of the
# replay against a word count of the same megabyte. Run: build/bench/savings_bench (needs
# the bible program and its text: Debian's bible-kjv and bible-kjv-text).
add_executable(savings_bench ${CMAKE_CURRENT_LIST_DIR}/savings_bench.cpp)
target_link_libraries(savings_bench PRIVATE qm_savings qm_dictionary)
target_compile_definitions(savings_bench PRIVATE
                           QM_KJV_SPLIT="${CMAKE_CURRENT_LIST_DIR}/kjv_split.sh")
