# The texts of the instrument traffic: the set-up string, reply files of INI
# form, reply cutting, command queries, the reply and script text routines and
# the conversion of binary data into bus words. Built from the interface
# sources that need only Qt Core, so it runs without a QApplication and
# without the rest of the program.
if(NOT TARGET Qt6::Core)
  find_package(Qt6 QUIET COMPONENTS Core)
endif()
if(TARGET Qt6::Core AND TARGET ondrel_inifile)
  set(interface_dir ${PROJECT_SOURCE_DIR}/program/interface)
  ondrel_add_fuzz_target(interface_text
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/interface_text_fuzz.cpp
            ${interface_dir}/GpibIO.cpp ${interface_dir}/GP_common.cpp
            ${interface_dir}/IntfcTypes.cpp ${interface_dir}/Debug_Mdl.cpp
    LIBS Qt6::Core ondrel_inifile)
  foreach(target interface_text interface_text_replay)
    if(TARGET ${target})
      target_include_directories(${target} PRIVATE ${interface_dir})
    endif()
  endforeach()
endif()
