// Times the Rohde & Schwarz reader's index pass alone (heads, masks and time
// fields of every record, then the sort) on a file:
//   bench_rohdeschwarz_index FILE
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "DataFile/GSM/DataFileHsLogRohdeSchwarzGSM.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_rohdeschwarz_index FILE\n");
        return 2;
    }
    CZynRefPtr<CDataFileHsLogRohdeSchwarzGSM> reader(new CDataFileHsLogRohdeSchwarzGSM);
    const auto t0 = std::chrono::steady_clock::now();
    if (reader->DataFileInit(argv[1], "") != ZYS_OK) {
        std::fprintf(stderr, "%s: not a Rohde & Schwarz file\n", argv[1]);
        return 1;
    }
    const ZysRetc r = reader->BuildRecordIndex();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double mb = static_cast<double>(reader->GetFile().GetLength()) / 1048576.0;
    std::printf("index    %8.2f s  %8.1f MB/s  %zu entries (%zu bytes each), result %" PRId32 "\n", s, mb / s,
                reader->GetRecordIndex().size(), sizeof(CDataFileHsLogRohdeSchwarzGSM::IndexKey), r);
    return r == ZYS_OK ? 0 : 1;
}
