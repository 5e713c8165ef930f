# Vellix: any expression or bit-pattern text gives a value or an error code,
# never a crash, a hang or a read outside its buffers.
ondrel_add_fuzz_target(vellix_expr SOURCES vellix_expr_fuzz.cpp LIBS Vellix ondrel_platform)
ondrel_add_fuzz_target(vellix_pattern SOURCES vellix_pattern_fuzz.cpp LIBS Vellix ondrel_platform)
