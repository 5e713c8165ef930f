# The texts of the instrument traffic: the set-up string, reply files of INI
# form, reply cutting, command queries, the reply and script text routines and
# the conversion of binary data into bus words. Built from the interface
# sources that need only Qt Core, so it runs without a QApplication and
# without the rest of the program.
find_package(Qt6 REQUIRED COMPONENTS Core)
set(interface_dir ${PROJECT_SOURCE_DIR}/program/interface)
ondrel_add_fuzz_target(interface_text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interface_text_fuzz.cpp
          ${interface_dir}/GpibIO.cpp ${interface_dir}/GP_common.cpp
          ${interface_dir}/IntfcTypes.cpp ${interface_dir}/Debug_Mdl.cpp
  LIBS Qt6::Core ondrel_inifile)
# The include root of the program folders.
ondrel_fuzz_programs(interface_fuzz_targets interface_text)
foreach(target IN LISTS interface_fuzz_targets)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/program)
endforeach()
