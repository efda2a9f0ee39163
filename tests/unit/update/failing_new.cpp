// The allocation operators that fail on request, in this test program as well.
#include "../ace/failing_new.cpp"
