# The expression-list reader of the create pages: whatever the bytes, every
# page stays within the memory and every value is finite. Links the
# program's libraries (a GUI-enabled tree) rather than compiling their
# sources again.
if(TARGET ondrel_create)
  ondrel_add_fuzz_target(create_exprfile
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/create_exprfile_fuzz.cpp
    LIBS ondrel_create ondrel_core)
  ondrel_fuzz_programs(programs create_exprfile)
  foreach(target IN LISTS programs)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/wavefile)
  endforeach()
endif()
