// Linked with one layer taken whole: the link succeeds only if that layer
// uses nothing of the layers above it.
int main() { return 0; }
