# Quenor's fills and sort with arbitrary points and ranges on small blocks.
ondrel_add_fuzz_target(interp_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/interp_fuzz.cpp LIBS Quenor ondrel_platform)
