# The data block of the waveform transfer as pure functions: bytes of every
# form, thinning, chunking, memory names.
ondrel_add_gtest(transfer_block_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WaveBlock_test.cpp
  LIBS ondrel_transfer)
