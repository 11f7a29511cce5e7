#pragma once
// A stand-in for the call that puts each saved workbook and its folder on
// the disk: it only counts the calls. A fixture whose tests save workbooks
// without being about whether they reach the disk holds one, so that a busy
// disk costs those tests nothing; the tool itself still syncs every save,
// and the tests of the sync keep the real call. The saves run on the
// saver's thread, hence the atomic count; the call is the whole process's,
// so it goes back to the real one when the holder ends.
#include "platform/spreadsheet_inspect.h"

#include <atomic>

class CountedSyncs
{
public:
    CountedSyncs()
    {
        count_ = 0;
        putInPlace();
    }
    ~CountedSyncs() { setFileSyncCall(nullptr); }
    CountedSyncs(const CountedSyncs &) = delete;
    CountedSyncs &operator=(const CountedSyncs &) = delete;

    // Again, after a test put a call of its own in its place.
    static void putInPlace() { setFileSyncCall(&counted); }
    // Syncs asked for since the holder was made.
    static int count() { return count_.load(); }

private:
    static int counted(int) { return ++count_, 0; }
    static inline std::atomic<int> count_{0};
};
