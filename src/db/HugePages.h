#pragma once
// Transparent huge pages for the heap, where the system leaves them to the program (its
// "madvise" setting). On a virtual machine each fresh 4 kB page a program touches costs a fault
// of some ten microseconds; a huge page is one fault for 2 MB. Only hints: what is stored and
// read is the same either way.

namespace db {

// The calling thread's own heap (glibc gives a new thread an arena of its own): for a thread that
// builds much in memory at once, such as the schema of a school's file read ahead.
void adviseHugePagesForThisThread();

// The main heap from its top on, some 20 MB ahead: the program's start touches several MB of
// fresh heap before its first window shows (fonts, the window's picture). Call once, first in
// main(), after keepFreedMemory() (whose padding of every growth of the heap it counts on).
void adviseHugePagesForTheMainHeap();

} // namespace db
