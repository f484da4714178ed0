// Loaded by the dynamic-library tests: one function with C linkage.
extern "C" __attribute__((visibility("default"))) int osTestPluginAnswer(int question)
{
    return question + 1;
}
