// No code: the target of this source only makes a precompiled header for others.
