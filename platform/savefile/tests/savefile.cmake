ondrel_add_gtest(savefile_test SOURCES tests/savefile_test.cpp LIBS ondrel_savefile)
target_compile_definitions(savefile_test PRIVATE ONDREL_ENOSPC_SHIM="$<TARGET_FILE:ondrel_enospc_shim>")
add_dependencies(savefile_test ondrel_enospc_shim)
