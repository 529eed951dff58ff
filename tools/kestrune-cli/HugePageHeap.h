#pragma once
// Large pictures on huge pages. The batch works through buffers of tens of
// megabytes (decoded pictures, pixel caches, quantizer maps), and on systems
// that give transparent huge pages only to memory that asks for them the C
// library's heap asks only when told so by its GLIBC_TUNABLES setting, which
// it reads once, as the process starts. Measured on photos, the batch then
// takes about a tenth less CPU time on JPEG sources and a few percent less
// overall, with the same output bytes.
//
// So the program starts itself again, once, with that setting added. It does
// not when the setting would change nothing (huge pages always or never),
// when the user's GLIBC_TUNABLES already names it, or when the restart fails
// (it then goes on as it is).

// Call first thing in main, before any thread or file exists. Returns only
// when the program goes on in this process.
void RestartWithHugePageHeap(char** argv);
