// Exits 0 exactly when probeValue from the other unit returns argc + 1.
int probeValue(int x);

int main(int argc, char**) { return probeValue(argc) == argc + 1 ? 0 : 1; }
