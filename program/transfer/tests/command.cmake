# The command object and its number pictures.
ondrel_add_gtest(transfer_command_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NumberPicture_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/clsGpibCommand_test.cpp
  LIBS ondrel_transfer)
