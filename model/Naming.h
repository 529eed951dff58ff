#pragma once
// Temporary numbers, reserved output names and display texts. The numbers and
// the reservations share one process-wide naming mutex, so each number and
// each name goes to one caller only, whichever thread asks. Thread-safe.

#include <cstdint>
#include <functional>
#include <string>

#include "model/ImgEvt.h"

// "0", "1", "2", ... process-wide; never repeats within a run.
std::wstring NextTempNumber();

// The name suffix of an operation kind: "_zip", "_beautify", "_resize",
// "_watermark", "_convert"; a value outside the enum has none.
std::wstring OperationSuffix(Operation operation);

// A free name for `path`, reserved by creating it as an empty file with an
// exclusive create (an existing file is never opened, let alone truncated).
// The sequence with suffix "_zip": photo.jpg, photo_zip.jpg, photo_zip(0).jpg,
// photo_zip(1).jpg, ... (suffix only with OutputNaming::WithSuffix). A name longer than the
// folder takes (NAME_MAX bytes) has its stem cut at a character boundary so that
// the whole name fits; names that fit are never changed. When the folder cannot
// be written, the first name not already present is returned unreserved and
// the caller's own write fails later.
std::wstring MakeUniqueOutputPath(const std::wstring& path, OutputNaming naming,
                                  Operation operation);

// The errno of the last reservation that failed for another reason than an
// existing name, on this thread (0 when none has).
int LastReservationErrno();

// Reservations a front end can undo when it has to quit at once. While a
// ReservationScope lives on a thread, every name that thread reserves stays
// "in flight" until the thread calls ReleaseReservations (its image is
// finished), and the scope's hook hears, under the naming lock, each step
// with the UTF-8 path: a name about to be made (Intent: a journal written then
// knows of a file made just before a kill), made (Reserved, with the file's
// device and inode), found taken or not made (Refused), and released. The
// hook is the caller's (a run passes its own to its workers) and must outlive
// the scope; other threads are not tracked.
enum class ReservationStep { Intent, Reserved, Refused, Released };
using ReservationHook = std::function<void(ReservationStep step, const std::string& path,
                                           uint64_t device, uint64_t inode)>;
class ReservationScope {
public:
    explicit ReservationScope(const ReservationHook& hook);
    ~ReservationScope();
    ReservationScope(const ReservationScope&) = delete;
    ReservationScope& operator=(const ReservationScope&) = delete;

private:
    const ReservationHook* m_previous;
};
// Releases the calling thread's names in flight.
void ReleaseReservations();
// Takes the naming lock for good (no name is reserved once it returns) and
// removes every name in flight that is still the file reserved. Only for a
// process about to end; later calls do nothing.
void DropReservationsInFlight();

// "%.2f %s" in B, KB, MB or GB (1024 steps, stopping at GB), always with a
// '.' as decimal point; empty for a negative value.
std::wstring FormatSize(int64_t bytes);

// "1960*1180".
std::wstring FormatDimensions(uint32_t width, uint32_t height);
