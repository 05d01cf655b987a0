// Returns x + 1 from a separate unit, for the build probe.
int probeValue(int x) { return x + 1; }
