// TEigBalancing: how a balanced eigenproblem balanced its matrices. The balanced rows and
// columns are ilo .. ihi; lscale and rscale hold the left and right scaling and
// permutation factors; abnrm and bbnrm the one-norms of the balanced matrices. The object
// owns its two vectors.
#pragma once

#include <cstdint>

#include "numeric/vector/vec.h"

class TEigBalancing {
public:
    TEigBalancing() = default;
    TEigBalancing(const TEigBalancing&) = delete;
    TEigBalancing& operator=(const TEigBalancing&) = delete;

    int32_t ilo = 0;
    int32_t ihi = 0;
    TVec lscale;
    TVec rscale;
    double abnrm = 0;
    double bbnrm = 0;
};
