# The real program against files that work against it (a full disk under the
# settings folder, a FIFO named like a model file).
ondrel_add_gtest(program_files_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_files_test.cpp
  LIBS Qt6::Core GUI)
target_compile_definitions(program_files_test PRIVATE ONDREL_ENOSPC_SHIM="$<TARGET_FILE:ondrel_enospc_shim>")
add_dependencies(program_files_test Ondrel ondrel_data ondrel_enospc_shim)
