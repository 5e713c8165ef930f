# The expression texts that the create pages and the parameter-variable
# waveforms hand to the evaluator.
ondrel_add_gtest(create_expression_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExpressionText_test.cpp
  LIBS ondrel_create)
