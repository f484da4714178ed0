#pragma once

// Every heap allocation of a benchmark program that links
// bench/HeapAllocationCounter.cpp (it replaces the global new and delete),
// so a run can count those of a stretch of work: read the count before and
// after it.
long heapAllocationCount();
