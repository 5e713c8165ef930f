# The real program against files that work against it (a full disk under the
# settings folder, a FIFO named like a model file).
ondrel_add_gtest(program_files_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_files_test.cpp
  LIBS Qt6::Core GUI)
target_compile_definitions(program_files_test PRIVATE ONDREL_ENOSPC_SHIM="$<TARGET_FILE:ondrel_enospc_shim>")
add_dependencies(program_files_test Ondrel ondrel_data ondrel_enospc_shim)

# Every reader that opens a file by its path, against special files.
ondrel_add_gtest(path_readers_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/path_readers_test.cpp
  LIBS ondrel_core Pardune dravik_internals ondrel_inifile ondrel_plugin_interface
       ${CMAKE_DL_LIBS} GUI)
target_compile_definitions(path_readers_test PRIVATE
  ONDREL_TAMREL="$<TARGET_FILE:Tamrel>" ONDREL_TAMREX="$<TARGET_FILE:Tamrex>")
add_dependencies(path_readers_test Tamrel Tamrex)
