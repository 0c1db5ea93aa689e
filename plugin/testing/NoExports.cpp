// A plain shared library named like a plug-in: it serves nothing and registers nothing.
extern "C" __attribute__((visibility("default"))) int lorvexNotAPlugin() {
    return 42;
}
