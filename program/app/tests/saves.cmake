# Every writer of the running program where its save cannot succeed (a full
# disk through the ENOSPC shim, a read-only file).
ondrel_add_gtest(program_saves_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FailedSaves_test.cpp
  LIBS ondrel_app GUI)
target_compile_definitions(program_saves_test PRIVATE ONDREL_ENOSPC_SHIM="$<TARGET_FILE:ondrel_enospc_shim>")
add_dependencies(program_saves_test ondrel_data ondrel_enospc_shim)
