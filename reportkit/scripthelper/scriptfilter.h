#pragma once
// The system call filter of the report script worker (reportkit/scripthelper/main.cpp), installed once
// its engine is ready: it leaves the process reading and writing the descriptors it has, managing its
// own memory, threads, clocks and signals and reading or lowering its own limits. Every other call, and
// any of those aimed at another process, fails with EACCES and does nothing.

// False when the kernel refused the filter (the worker must not run scripts then).
bool installFilter();
