# Every export of Brontal with arbitrary arguments on small blocks.
ondrel_add_fuzz_target(wave_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/wave_fuzz.cpp LIBS Brontal ondrel_platform)
