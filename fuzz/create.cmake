# The expression-list reader of the create pages: whatever the bytes, every
# page stays within the memory and every value is finite. Built from the
# create and core sources that need only Qt Core and the libraries, so it
# also builds where the windows are not.
if(NOT TARGET Qt6::Core)
  find_package(Qt6 QUIET COMPONENTS Core)
endif()
if(TARGET Qt6::Core AND TARGET Pardune AND TARGET Brontal AND TARGET Dravik)
  set(create_core_dir ${PROJECT_SOURCE_DIR}/program/core)
  ondrel_add_fuzz_target(create_exprfile
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/create_exprfile_fuzz.cpp
            ${PROJECT_SOURCE_DIR}/program/create/ExprFileRead.cpp
            ${create_core_dir}/CreatePages.cpp ${create_core_dir}/UnitConv.cpp
            ${create_core_dir}/EditorState.cpp ${create_core_dir}/DeviceInfo.cpp
            ${create_core_dir}/EngNotation.cpp ${create_core_dir}/Rounding.cpp
            ${create_core_dir}/TextEncoding.cpp ${create_core_dir}/WindowSeams.cpp
    LIBS Qt6::Core Pardune Brontal Dravik ondrel_platform ondrel_regularfile)
  foreach(target create_exprfile create_exprfile_replay)
    if(TARGET ${target})
      target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/program ${PROJECT_SOURCE_DIR}/fuzz/wavefile)
    endif()
  endforeach()
endif()
