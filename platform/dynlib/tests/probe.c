/* A tiny library the loader tests open. */
int probe_answer(void) { return 42; }
