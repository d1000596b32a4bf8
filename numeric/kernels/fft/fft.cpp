/*
 * Runs one- and two-dimensional FFTs through FFTW behind a descriptor that gathers settings first
 * and plans later. Setters store values and drop existing plans; the commit resolves the settings
 * into offsets, strides and extents for both directions and builds a plan set of the chosen
 * precision, which the compute calls then run on the caller's arrays. Complex data and
 * one-dimensional CCS real data go straight to FFTW, while the other real layouts pass through a
 * dense scratch spectrum that is converted to or from the packed form. Making and destroying plans
 * holds one process-wide lock, while running a plan that already exists does not. A compute call
 * without a successful commit since the last setting change returns FftBadDescriptor.
 */
#include "numeric/kernels/fft/fft.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "numeric/kernels/fft/detail/fftw_traits.h"

namespace kernels {

// FFTW's planner and plan destruction share global state and are not thread-safe, so MakePlan and
// the PlanSet destructor hold this mutex around them. Executing a finished plan needs no lock.
std::mutex& FftPlannerLock() {
    // Never destroyed: descriptors freed during static destruction still lock it.
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

std::string FftStatusString(int Status) {
    switch (Status) {
        case FftNoError: return "No error";
        case FftMemoryError: return "Memory allocation failed";
        case FftInvalidConfiguration: return "Invalid configuration parameters";
        case FftInconsistentConfiguration: return "Inconsistent configuration or input parameters";
        case FftBadDescriptor: return "Descriptor is unusable for computation";
        case FftUnimplemented: return "Functionality is not implemented";
        case FftInternalError: return "Internal error";
        default: return "Unknown status " + std::to_string(Status);
    }
}

namespace {

// Estimate mode picks a plan by heuristics instead of timing candidates, which keeps a commit
// quick and lets MakePlan pass uninitialised buffers.
constexpr unsigned PlanFlags = FFTW_ESTIMATE;
// Largest extent of one array, in values; keeps every index product within 64 bits.
constexpr int64_t MaxExtent = int64_t(1) << 46;

// Where the elements of one side of a transform lie (units: complex elements in the
// complex domain, real values in the real domain).
struct Layout {
    // Element (k0, k1) of transform t lies at Offset + t * Distance + k1 * Stride[1] + k0 *
    // Stride[0]. Stride[0] steps along N0, Stride[1] from row to row.
    int64_t Offset = 0;
    int64_t Stride[2] = {1, 1};
    int64_t Distance = 0;
};

// Complex and RealDirect let FFTW work on the caller's arrays. The two repack kinds keep the half
// spectrum in scratch memory, because FFTW cannot write their packed order itself.
enum class Kind { Complex, RealDirect, RealRepack1D, RealRepack2D };

// The resolved shape of a committed descriptor.
struct Geometry {
    Kind K = Kind::Complex;
    int Rank = 1;
    int64_t N0 = 1, N1 = 1;  // N1 = 1 for rank 1
    int64_t Count = 1;
    bool InPlace = false;
    FftPackedFormat Format = FftPackedFormat::CCS;
    double Scale = 1;
    bool Scrambled = false;
    // The forward input and the backward output are the signal; the forward output and the
    // backward input are the spectrum.
    Layout In[2], Out[2];  // by direction: 0 forward, 1 backward
    // Counted from the start of the array, so the offset is included. These sizes give the
    // planning buffers their length and bound the input copy in ExecuteRealDirect.
    int64_t InExtent[2] = {}, OutExtent[2] = {};  // values (reals) each side spans
};

// Lets the descriptor own plans of either precision through one pointer. The virtual destructor is
// what makes resetting that pointer destroy the FFTW plans, and Compute casts back to the right
// PlanSet by the descriptor's precision.
struct PlanSetBase {
    virtual ~PlanSetBase() = default;
    Geometry G;
};

// Clearing the lowest set bit leaves zero only for a single bit: 8 & 7 is 0, but 6 & 5 is 4.
// Length 1 passes too, so callers that need a real permutation also test for more than 1.
bool IsPowerOfTwo(int64_t n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

// Holds the settings as given. Single values are checked by some setters, but how they fit
// together is judged only by Resolve at commit, so setters may be called in any order before it.
class FftDescriptor {
public:
    FftPrecision Precision = FftPrecision::Double;
    FftDomain Domain = FftDomain::Complex;
    int Dimension = 1;
    int64_t Length[2] = {1, 1};
    FftPackedFormat Format = FftPackedFormat::CCS;
    int64_t Count = 1;
    // The flags tell a given value from an unset one. Defaults depend on lengths, format and
    // placement, which may still change, so they are worked out at commit and not stored here.
    bool InDistanceSet = false, OutDistanceSet = false;
    int64_t InDistance = 0, OutDistance = 0;
    bool InStridesSet = false, OutStridesSet = false;
    // Entry 0 is the offset of the first element, entry 1 the step along Length[0] and entry 2 the
    // step along Length[1], which rank 1 does not read.
    int64_t InStrides[3] = {0, 1, 1}, OutStrides[3] = {0, 1, 1};
    FftPlacement Placement = FftPlacement::NotInPlace;
    double BackwardScale = 1;
    FftOrdering Ordering = FftOrdering::Ordered;
    std::unique_ptr<PlanSetBase> Plans;  // set while committed
};

namespace {

// ---------------------------------------------------------------------------
// Packed real spectra. A spectrum of n real values has bins 0 .. n/2; hc holds
// them as complex values (Re at hc[2*k*hs], Im at hc[2*k*hs + 1]).

template <typename T>
void WriteFormat(FftPackedFormat f, int64_t n, const T* hc, int64_t hs, T* out, int64_t os) {
    // For n = 6 the orders are CCS: R0 I0 R1 I1 R2 I2 R3 I3, Pack: R0 R1 I1 R2 I2 R3, Perm: R0 R3
    // R1 I1 R2 I2. The stride hs counts complex bins, while os counts real values.
    auto re = [&](int64_t k) { return hc[2 * k * hs]; };
    auto im = [&](int64_t k) { return hc[2 * k * hs + 1]; };
    const bool even = n % 2 == 0;
    if (f == FftPackedFormat::CCS) {
        // Writes 2 * (n / 2 + 1) values, more than the signal has: 8 for n = 6 and 6 for n = 5.
        // The output needs room for them.
        for (int64_t k = 0; k <= n / 2; ++k) {
            out[2 * k * os] = re(k);
            out[(2 * k + 1) * os] = im(k);
        }
        return;
    }
    out[0] = re(0);
    // An odd length has no middle bin to move forward, so Perm then falls through to the Pack
    // order: R0 R1 I1 R2 I2 for n = 5.
    if (f == FftPackedFormat::Perm && even) {
        if (n > 1) out[os] = re(n / 2);
        for (int64_t k = 1; k < n / 2; ++k) {
            out[2 * k * os] = re(k);
            out[(2 * k + 1) * os] = im(k);
        }
        return;
    }
    for (int64_t k = 1; k <= (n - 1) / 2; ++k) {
        out[(2 * k - 1) * os] = re(k);
        out[2 * k * os] = im(k);
    }
    // The middle bin of an even-length real signal has no imaginary part, so its real part alone
    // fills the last of the n places.
    if (even) out[(n - 1) * os] = re(n / 2);
}

// Inverse of WriteFormat: rebuilds bins 0 .. n/2 in hc and supplies the zero imaginary parts that
// Pack and Perm leave out. Bins above n/2 are not written; Read2D fills them where they are
// needed.
template <typename T>
void ReadFormat(FftPackedFormat f, int64_t n, const T* in, int64_t is, T* hc, int64_t hs) {
    auto set = [&](int64_t k, T r, T i) {
        hc[2 * k * hs] = r;
        hc[2 * k * hs + 1] = i;
    };
    const bool even = n % 2 == 0;
    if (f == FftPackedFormat::CCS) {
        for (int64_t k = 0; k <= n / 2; ++k) set(k, in[2 * k * is], in[(2 * k + 1) * is]);
        // Bin 0 and, for even n, bin n/2 of a real signal are purely real. Whatever the caller's
        // array held in those imaginary places is replaced by zero before FFTW sees it.
        hc[1] = 0;
        if (even) hc[2 * (n / 2) * hs + 1] = 0;
        return;
    }
    set(0, in[0], 0);
    if (f == FftPackedFormat::Perm && even) {
        if (n > 1) set(n / 2, in[is], 0);
        for (int64_t k = 1; k < n / 2; ++k) set(k, in[2 * k * is], in[(2 * k + 1) * is]);
        return;
    }
    for (int64_t k = 1; k <= (n - 1) / 2; ++k) set(k, in[(2 * k - 1) * is], in[2 * k * is]);
    if (even) set(n / 2, in[(n - 1) * is], 0);
}

// Two-dimensional spectra: m rows of n values; hc is m x (n/2 + 1) complex, dense.
template <typename T>
void Write2D(FftPackedFormat f, int64_t m, int64_t n, const T* hc, T* out, const Layout& lo) {
    // Columns 1 .. last hold full complex values in all m rows. Columns 0 and, for even n, n/2 are
    // conjugate-even down the rows, so each is packed as a one-dimensional spectrum of length m.
    // That is how Pack and Perm fit the result into m * n values.
    const int64_t row = n / 2 + 1;
    const bool evenN = n % 2 == 0;
    auto at = [&](int64_t r, int64_t c) -> T& { return out[lo.Offset + r * lo.Stride[1] + c * lo.Stride[0]]; };
    const bool ccsPositions = f == FftPackedFormat::CCS || (f == FftPackedFormat::Perm && evenN);
    // Stops before the self-conjugate column n/2: both n = 6 and n = 5 give 2.
    const int64_t last = evenN ? n / 2 - 1 : (n - 1) / 2;
    for (int64_t k = 1; k <= last; ++k) {
        // Column of the real part, with the imaginary part next to it. For n = 6 and k = 2 this is
        // column 4 in CCS and Perm but 3 in Pack, which has just one value ahead of bin 1.
        const int64_t reCol = ccsPositions ? 2 * k : 2 * k - 1;
        for (int64_t r = 0; r < m; ++r) {
            at(r, reCol) = hc[2 * (r * row + k)];
            at(r, reCol + 1) = hc[2 * (r * row + k) + 1];
        }
        // The CCS array has m + 2 rows because its packed columns need them. In the other columns
        // the two extra rows carry nothing and are zeroed so that no stale values remain.
        if (f == FftPackedFormat::CCS)
            for (int64_t r = m; r < m + 2; ++r) at(r, reCol) = at(r, reCol + 1) = 0;
    }
    // Steps through the scratch one row of bins at a time and through the output by Stride[1], so
    // WriteFormat runs down a column instead of along a row.
    auto column = [&](int64_t k, int64_t col) {
        WriteFormat(f, m, hc + 2 * k, row, &at(0, col), lo.Stride[1]);
        if (f == FftPackedFormat::CCS) {
            // For odd m WriteFormat fills m + 1 rows, for m = 5 rows 0 to 5, which leaves row 6 to
            // clear. For even m it fills all m + 2. The neighbouring column col + 1 is unused in
            // CCS and is cleared throughout.
            if (m % 2 != 0) at(m + 1, col) = 0;
            for (int64_t r = 0; r < m + 2; ++r) at(r, col + 1) = 0;
        }
    };
    column(0, 0);
    if (evenN) {
        // The column of bin n/2 goes where the row order puts that bin: behind all others in CCS
        // and Pack, directly after column 0 in Perm.
        if (f == FftPackedFormat::CCS) column(n / 2, n);
        else if (f == FftPackedFormat::Pack) column(n / 2, n - 1);
        else column(n / 2, 1);
    }
}

// Inverse of Write2D, using the same column positions; a change to one must be mirrored in the
// other. The two extra CCS rows are ignored for the ordinary columns.
template <typename T>
void Read2D(FftPackedFormat f, int64_t m, int64_t n, const T* in, const Layout& li, T* hc) {
    const int64_t row = n / 2 + 1;
    const bool evenN = n % 2 == 0;
    auto at = [&](int64_t r, int64_t c) { return in[li.Offset + r * li.Stride[1] + c * li.Stride[0]]; };
    const bool ccsPositions = f == FftPackedFormat::CCS || (f == FftPackedFormat::Perm && evenN);
    const int64_t last = evenN ? n / 2 - 1 : (n - 1) / 2;
    for (int64_t k = 1; k <= last; ++k) {
        const int64_t reCol = ccsPositions ? 2 * k : 2 * k - 1;
        for (int64_t r = 0; r < m; ++r) {
            hc[2 * (r * row + k)] = at(r, reCol);
            hc[2 * (r * row + k) + 1] = at(r, reCol + 1);
        }
    }
    auto column = [&](int64_t k, int64_t col) {
        const T* base = in + li.Offset + col * li.Stride[0];
        ReadFormat(f, m, base, li.Stride[1], hc + 2 * k, row);
        // ReadFormat delivers only rows 0 .. m/2 of this column, but FFTW reads all m rows. With m
        // = 5, rows 3 and 4 become the conjugates of rows 2 and 1.
        for (int64_t r = m / 2 + 1; r < m; ++r) {  // conjugate-even down the column
            hc[2 * (r * row + k)] = hc[2 * ((m - r) * row + k)];
            hc[2 * (r * row + k) + 1] = -hc[2 * ((m - r) * row + k) + 1];
        }
    };
    column(0, 0);
    if (evenN) {
        if (f == FftPackedFormat::CCS) column(n / 2, n);
        else if (f == FftPackedFormat::Pack) column(n / 2, n - 1);
        else column(n / 2, 1);
    }
}

// ---------------------------------------------------------------------------
// Resolving the settings into a geometry.

int64_t Extent(const Layout& l, int64_t e0, int64_t e1, int64_t count) {
    // Index of the last element plus one. Offset 1, stride 2 and four elements give 1 + 3 * 2 + 1
    // = 8. This holds because Resolve has already refused negative offsets and distances and
    // strides below 1, so the last element has the highest index.
    return l.Offset + (e0 - 1) * l.Stride[0] + (e1 - 1) * l.Stride[1] + (count - 1) * l.Distance + 1;
}

// Works out both directions at once, so one commit serves forward and backward calls. On an error
// g may be partly filled and must not be used.
int Resolve(const FftDescriptor& d, Geometry& g) {
    g = Geometry{};
    g.Rank = d.Dimension;
    g.N0 = d.Length[0];
    g.N1 = d.Dimension == 2 ? d.Length[1] : 1;
    g.Count = d.Count;
    g.InPlace = d.Placement == FftPlacement::InPlace;
    g.Format = d.Format;
    g.Scale = d.BackwardScale;
    const bool real = d.Domain == FftDomain::Real;
    // A batch is planned only for rank 1; several two-dimensional transforms need separate calls.
    if (g.Rank == 2 && g.Count > 1) return FftUnimplemented;

    // Bins 0 .. N0/2 with two values each: 8 for N0 = 6, 6 for N0 = 5.
    const int64_t padded = 2 * (g.N0 / 2 + 1);  // values of one CCS row
    // Elements each side spans per transform, and the default layouts.
    int64_t sigE0 = g.N0, sigE1 = g.N1, spcE0 = g.N0, spcE1 = g.N1;
    Layout sig, spc;
    if (!real) {
        g.K = Kind::Complex;
        sig.Stride[1] = g.N0;
        sig.Distance = g.N0 * g.N1;
        spc = sig;
        // The flag stays off when no length is a power of two above 1, since the permutation would
        // then move nothing. With rank 2 one such length is enough, and the other dimension keeps
        // its natural order.
        g.Scrambled = d.Ordering == FftOrdering::BackwardScrambled &&
                      ((IsPowerOfTwo(g.N0) && g.N0 > 1) || (g.Rank == 2 && IsPowerOfTwo(g.N1) && g.N1 > 1));
    } else {
        const bool ccs = d.Format == FftPackedFormat::CCS;
        // Two-dimensional CCS is repacked as well, because its first and middle columns are packed
        // down the rows, a form FFTW does not produce.
        g.K = g.Rank == 2 ? Kind::RealRepack2D : ccs ? Kind::RealDirect : Kind::RealRepack1D;
        // In place, a CCS row of the signal must be as long as the row of the spectrum that
        // replaces it, so it is padded: 6 values then occupy 8. Pack and Perm keep N0 values per
        // row and need no padding.
        const int64_t sigRow = ccs && g.InPlace ? padded : g.N0;
        sig.Stride[1] = sigRow;
        sig.Distance = sigRow * g.N1;
        if (ccs) {
            spcE0 = padded;
            spcE1 = g.Rank == 2 ? g.N1 + 2 : 1;
            spc.Stride[1] = padded;
            spc.Distance = padded * spcE1;
        } else {
            spc.Stride[1] = g.N0;
            spc.Distance = g.N0 * g.N1;
        }
    }

    // Replaces offset and strides but leaves the distance at its default, which is not recomputed
    // from the new strides. Rank 1 keeps the default Stride[1], which has no effect on where its
    // elements lie.
    auto applyStrides = [&](Layout& l, const int64_t* s) {
        l.Offset = s[0];
        l.Stride[0] = s[1];
        l.Stride[1] = g.Rank == 2 ? s[2] : l.Stride[1];
    };
    // Defaults follow the data, so signal and spectrum swap sides between the directions. Given
    // strides and distances follow the role instead: the input settings apply to the spectrum when
    // dir is 1.
    for (int dir = 0; dir < 2; ++dir) {
        const Layout& inDefault = dir == 0 ? sig : spc;
        const Layout& outDefault = dir == 0 ? spc : sig;
        Layout in = inDefault, out = outDefault;
        if (d.InStridesSet) applyStrides(in, d.InStrides);
        if (d.InDistanceSet) in.Distance = d.InDistance;
        // In place, the output takes over the strides and distance given for the input unless it
        // has its own, so setting one side is enough.
        if (d.OutStridesSet) applyStrides(out, d.OutStrides);
        else if (g.InPlace && d.InStridesSet) applyStrides(out, d.InStrides);
        if (d.OutDistanceSet) out.Distance = d.OutDistance;
        else if (g.InPlace && d.InDistanceSet) out.Distance = d.InDistance;

        for (const Layout* l : {&in, &out}) {
            // A zero distance passes for a single transform because it is never multiplied by more
            // than zero. With several it would put them all on the same elements, which the next
            // check refuses.
            if (l->Offset < 0 || l->Stride[0] < 1 || l->Stride[1] < 1 || l->Distance < 0) return FftInvalidConfiguration;
            if (g.Count > 1 && l->Distance < 1) return FftInvalidConfiguration;
        }
        const int64_t inE0 = dir == 0 ? sigE0 : spcE0, inE1 = dir == 0 ? sigE1 : spcE1;
        const int64_t outE0 = dir == 0 ? spcE0 : sigE0, outE1 = dir == 0 ? spcE1 : sigE1;
        // Guard the extent arithmetic before doing it in 64 bits.
        const long double roughIn = (long double)in.Offset + (long double)inE0 * in.Stride[0] +
                                    (long double)inE1 * in.Stride[1] + (long double)g.Count * in.Distance;
        const long double roughOut = (long double)out.Offset + (long double)outE0 * out.Stride[0] +
                                     (long double)outE1 * out.Stride[1] + (long double)g.Count * out.Distance;
        // Lengths and strides come from 32-bit arguments, so one product can approach 2^62, and
        // sums of products, doubled for complex data, could leave the 64-bit range. The estimate
        // needs only rough accuracy, far below that point.
        if (roughIn > (long double)MaxExtent || roughOut > (long double)MaxExtent) return FftInvalidConfiguration;
        const int64_t unit = real ? 1 : 2;
        g.In[dir] = in;
        g.Out[dir] = out;
        g.InExtent[dir] = unit * Extent(in, inE0, inE1, g.Count);
        g.OutExtent[dir] = unit * Extent(out, outE0, outE1, g.Count);
    }
    return FftNoError;
}

// ---------------------------------------------------------------------------
// Plans of one precision.

template <typename T>
class Buffer {
public:
    // Owns one array from FFTW's allocator, so it has the alignment the plans are made for. A
    // count of zero gives null, so null means a failed allocation only where a positive count was
    // asked for.
    explicit Buffer(int64_t count)
        : FData(count > 0 ? static_cast<T*>(fftw::Api<T>::Malloc(size_t(count) * sizeof(T))) : nullptr) {}
    ~Buffer() { fftw::Api<T>::Free(FData); }
    // A copy would free the same memory twice.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    T* Get() const { return FData; }

private:
    T* FData;
};

// Owns the FFTW plans of one committed geometry. After Create, the geometry, the aligned plans and
// the reversal tables stay fixed; the const Execute adds at most an unaligned plan, guarded by an
// atomic pointer and FUnalignedLock.
template <typename T>
class PlanSet final : public PlanSetBase {
    using A = fftw::Api<T>;
    using Plan = typename A::Plan;
    static constexpr int ScrambledBackward = 2;  // in place on the backward output layout

public:
    // Slots that were never filled are null and skipped, so this also cleans up after a Create
    // that stopped halfway.
    ~PlanSet() override {
        std::lock_guard<std::mutex> lock(FftPlannerLock());
        for (int which = 0; which < 3; ++which) {
            if (FPlans[which]) A::Destroy(FPlans[which]);
            if (Plan p = FUnaligned[which].load(std::memory_order_acquire)) A::Destroy(p);
        }
    }

    // Makes the plans for arrays with the alignment of FFTW's own allocations; the
    // FFTW_UNALIGNED plans follow on first use.
    int Create(const Geometry& g) {
        G = g;
        // A scrambled backward transform must not reorder the caller's input, so out of place it
        // needs a third plan that runs within the output array.
        const bool scrambledCopy = G.K == Kind::Complex && G.Scrambled && !G.InPlace;
        for (int which = 0; which < (scrambledCopy ? 3 : 2); ++which) {
            const Made made = MakePlan(which, false);
            if (made.Status != FftNoError) return made.Status;
            FPlans[which] = made.P;
            FCopyInput[which] = made.CopyInput;
            FAlignment[which][0] = made.AlignmentIn;
            FAlignment[which][1] = made.AlignmentOut;
        }
        if (G.Scrambled) {
            FReversal[0] = ReversalTable(G.N0);
            FReversal[1] = ReversalTable(G.N1);
        }
        return FftNoError;
    }

    int Execute(int dir, const T* in, T* out) const {
        T* src = const_cast<T*>(in);  // out-of-place plans read their input without writing it
        switch (G.K) {
            case Kind::Complex: return ExecuteComplex(dir, src, out);
            case Kind::RealDirect: return ExecuteRealDirect(dir, src, out);
            case Kind::RealRepack1D:
            case Kind::RealRepack2D: return ExecuteRepack(dir, src, out);
        }
        return FftInternalError;
    }

private:
    // FFTW dimension lists; strides in values.
    struct Dims {
        fftw::IoDim Dim[2];
        int Rank = 0;
        fftw::IoDim Batch[1];
        int BatchRank = 0;
    };

    // Turns strides in elements into strides in values. N1 is listed first because FFTW halves the
    // last dimension of a real transform, and that must be N0. Distances have their own units
    // since in RealDirect the bins are two strides apart while the spectrum distance already
    // counts single values.
    Dims DimsFor(const Layout& li, const Layout& lo, int64_t inUnit, int64_t outUnit, int64_t inDistUnit,
                 int64_t outDistUnit) const {
        Dims d;
        d.Rank = G.Rank;
        if (G.Rank == 2) {
            d.Dim[0] = {G.N1, li.Stride[1] * inUnit, lo.Stride[1] * outUnit};
            d.Dim[1] = {G.N0, li.Stride[0] * inUnit, lo.Stride[0] * outUnit};
        } else {
            d.Dim[0] = {G.N0, li.Stride[0] * inUnit, lo.Stride[0] * outUnit};
        }
        if (G.Count > 1) {
            d.BatchRank = 1;
            d.Batch[0] = {G.Count, li.Distance * inDistUnit, lo.Distance * outDistUnit};
        }
        return d;
    }

    int64_t HalfRow() const { return G.N0 / 2 + 1; }  // complex bins of one row
    // For N0 = 6 and N1 = 4 a row has 4 bins, giving 2 * 4 * 4 = 32 values per transform.
    int64_t ScratchValues() const { return 2 * HalfRow() * G.N1 * G.Count; }

    struct Made {
        int Status = FftNoError;
        Plan P = nullptr;
        bool CopyInput = false;  // the plan may overwrite its input
        int AlignmentIn = 0, AlignmentOut = 0;
    };

    // Creates one plan. which 0/1: forward/backward of the descriptor's placement;
    // ScrambledBackward: backward in place on the backward output layout.
    Made MakePlan(int which, bool unaligned) const {
        Made made;
        const int dir = which == ScrambledBackward ? 1 : which;
        const unsigned flags = PlanFlags | (unaligned ? FFTW_UNALIGNED : 0u);
        // By the time this plan runs, PermutedCopy has moved the data into the output layout, so
        // both sides use it.
        const Layout& li = which == ScrambledBackward ? G.Out[1] : G.In[dir];
        const Layout& lo = G.Out[dir];
        const bool inPlace = G.InPlace || which == ScrambledBackward;
        const int64_t inExtent = which == ScrambledBackward ? G.OutExtent[1] : G.InExtent[dir];
        const int64_t outExtent = G.OutExtent[dir];

        // Planning arrays: FFTW_ESTIMATE never touches them, but their alignment and
        // whether input and output coincide shape the plan.
        const bool repack = G.K == Kind::RealRepack1D || G.K == Kind::RealRepack2D;
        // For the repack kinds the user array is the signal side, and the spectrum lies in
        // scratch. In place, one array has to cover the larger of the two sides.
        const int64_t userExtent = repack ? (dir == 0 ? inExtent : outExtent)
                                   : inPlace ? std::max(inExtent, outExtent)
                                             : inExtent;
        // These arrays serve planning only and are freed on return. Execution passes its own
        // addresses, so the plan keeps no use for them.
        Buffer<T> user(userExtent);
        Buffer<T> second(inPlace || repack ? 0 : outExtent);
        Buffer<T> scratch(repack ? ScratchValues() : 0);
        if (!user.Get() || (!inPlace && !repack && !second.Get()) || (repack && !scratch.Get())) {
            made.Status = FftMemoryError;
            return made;
        }

        Plan plan = nullptr;
        T* a = nullptr;  // the plan's input, as FFTW sees it
        T* b = nullptr;  // the plan's output
        {
            std::lock_guard<std::mutex> lock(FftPlannerLock());
            switch (G.K) {
                case Kind::Complex: {
                    // FFTW's dimension lists have no offset, so it goes into the pointer, doubled
                    // because an element is two values. Execution must add it the same way.
                    a = user.Get() + 2 * li.Offset;
                    b = (inPlace ? user.Get() : second.Get()) + 2 * lo.Offset;
                    const Dims d = DimsFor(li, lo, 2, 2, 2, 2);
                    if (dir == 0)
                        plan = A::SplitDft(d.Rank, d.Dim, d.BatchRank, d.Batch, a, a + 1, b, b + 1, flags);
                    else  // swapping real and imaginary parts turns the transform around
                        plan = A::SplitDft(d.Rank, d.Dim, d.BatchRank, d.Batch, a + 1, a, b + 1, b, flags);
                    break;
                }
                case Kind::RealDirect: {
                    a = user.Get() + li.Offset;
                    b = (inPlace ? user.Get() : second.Get()) + lo.Offset;
                    if (dir == 0) {
                        // The imaginary part lies one stride after the real part and the next bin
                        // two strides on. With stride 3 the values R0 I0 R1 I1 are at 0, 3, 6 and
                        // 9.
                        const Dims d = DimsFor(li, lo, 1, 2, 1, 1);
                        plan = A::SplitR2C(d.Rank, d.Dim, d.BatchRank, d.Batch, a, b, b + lo.Stride[0], flags);
                    } else {
                        const Dims d = DimsFor(li, lo, 2, 1, 1, 1);
                        // A complex-to-real plan may destroy its input, which an out-of-place
                        // caller passes as const. FFTW is first asked to preserve it and may
                        // refuse by returning no plan; the second attempt drops the request and
                        // CopyInput records that a copy is needed.
                        if (!inPlace)
                            plan = A::SplitC2R(d.Rank, d.Dim, d.BatchRank, d.Batch, a, a + li.Stride[0], b,
                                               flags | FFTW_PRESERVE_INPUT);
                        made.CopyInput = !inPlace && !plan;
                        if (!plan)
                            plan = A::SplitC2R(d.Rank, d.Dim, d.BatchRank, d.Batch, a, a + li.Stride[0], b, flags);
                    }
                    break;
                }
                case Kind::RealRepack1D:
                case Kind::RealRepack2D: {
                    Layout dense;  // the scratch spectrum: rows of HalfRow() complex bins
                    dense.Stride[0] = 1;
                    dense.Stride[1] = HalfRow();
                    dense.Distance = HalfRow() * G.N1;
                    if (dir == 0) {
                        a = user.Get() + li.Offset;
                        b = scratch.Get();
                        // Both scratch units are 2 because the dense layout counts strides and
                        // distance in complex bins, unlike the spectrum in RealDirect.
                        const Dims d = DimsFor(li, dense, 1, 2, 1, 2);
                        plan = A::SplitR2C(d.Rank, d.Dim, d.BatchRank, d.Batch, a, b, b + 1, flags);
                    } else {
                        a = scratch.Get();
                        b = user.Get() + lo.Offset;
                        const Dims d = DimsFor(dense, lo, 2, 1, 2, 1);
                        // No request to preserve the input: only the scratch can be overwritten,
                        // and each backward call fills it afresh.
                        plan = A::SplitC2R(d.Rank, d.Dim, d.BatchRank, d.Batch, a, a + 1, b, flags);
                    }
                    break;
                }
            }
        }
        if (!plan) {
            made.Status = FftInconsistentConfiguration;
            return made;
        }
        made.P = plan;
        // Taken from the pointers with the offset added, since those are what Choose later
        // compares. An offset can change the alignment class of the array.
        made.AlignmentIn = A::AlignmentOf(a);
        made.AlignmentOut = A::AlignmentOf(b);
        return made;
    }

    // The plan for arrays a (input) and b (output): the one made at commit when
    // their alignment matches it, else the unaligned one, made on first need.
    struct Chosen {
        // A null plan means failure, and Status then gives the reason.
        Plan P = nullptr;
        bool CopyInput = false;
        int Status = FftNoError;
    };
    [[gnu::always_inline]] Chosen Choose(int which, const T* a, const T* b) const {
        if (fftw::AlignmentClass<T>::BothOf(a, b, FAlignment[which][0], FAlignment[which][1])) [[likely]]
            return {FPlans[which], FCopyInput[which], FftNoError};
        return ChooseUnaligned(which);
    }
    // The FFTW_UNALIGNED plan, made on first need (kept out of the common path).
    [[gnu::noinline]] Chosen ChooseUnaligned(int which) const {
        // Double-checked creation: once the plan exists, later calls pay for this load alone.
        // Acquire pairs with the release store below, so a thread that sees the pointer also sees
        // the finished plan and its FCopyUnaligned entry.
        Plan p = FUnaligned[which].load(std::memory_order_acquire);
        if (!p) {
            // MakePlan takes the planner lock while this one is held. Code that already holds the
            // planner lock must not call in here, or the two could deadlock.
            std::lock_guard<std::mutex> lock(FUnalignedLock);
            // Another thread may have made the plan while this one waited. The mutex already
            // orders the access, so a relaxed load is enough.
            p = FUnaligned[which].load(std::memory_order_relaxed);
            if (!p) {
                const Made made = MakePlan(which, true);
                // A failure is not remembered; the next call with such arrays tries again.
                if (made.Status != FftNoError) return {nullptr, false, made.Status};
                FCopyUnaligned[which] = made.CopyInput;
                p = made.P;
                // Must come after the write to FCopyUnaligned, because other threads may read both
                // as soon as the pointer is visible.
                FUnaligned[which].store(p, std::memory_order_release);
            }
        }
        return {p, FCopyUnaligned[which], FftNoError};
    }

    int ExecuteComplex(int dir, T* in, T* out) const {
        const Layout& li = G.In[dir];
        const Layout& lo = G.Out[dir];
        if (dir == 0) {
            T* a = in + 2 * li.Offset;
            T* b = out + 2 * lo.Offset;
            const Chosen c = Choose(0, a, b);
            if (!c.P) return c.Status;
            A::ExecDft(c.P, a, a + 1, b, b + 1);
            // The forward spectrum comes out in natural order and is reordered afterwards; the
            // backward path undoes this before its transform.
            if (G.Scrambled) Permute(out, lo);
            return FftNoError;
        }
        if (G.Scrambled && !G.InPlace) {
            T* b = out + 2 * lo.Offset;
            // The plan is chosen before anything is written, so a planning failure leaves the
            // caller's output as it was.
            const Chosen c = Choose(ScrambledBackward, b, b);
            if (!c.P) return c.Status;
            PermutedCopy(in, li, out, lo);
            A::ExecDft(c.P, b + 1, b, b + 1, b);
        } else {
            T* a = in + 2 * li.Offset;
            T* b = out + 2 * lo.Offset;
            const Chosen c = Choose(1, a, b);
            if (!c.P) return c.Status;
            // Reached with Scrambled set only in place, so reordering the input changes just the
            // array that the result will overwrite.
            if (G.Scrambled) Permute(in, li);
            // Real and imaginary pointers are swapped exactly as they were at planning; that swap
            // alone makes this the backward transform.
            A::ExecDft(c.P, a + 1, a, b + 1, b);
        }
        ScaleOutput(out, lo, 2);
        return FftNoError;
    }

    int ExecuteRealDirect(int dir, T* in, T* out) const {
        const Layout& li = G.In[dir];
        const Layout& lo = G.Out[dir];
        if (dir == 0) {
            T* a = in + li.Offset;
            T* b = out + lo.Offset;
            const Chosen c = Choose(0, a, b);
            if (!c.P) return c.Status;
            A::ExecR2C(c.P, a, b, b + lo.Stride[0]);
            return FftNoError;
        }
        T* a = in + li.Offset;
        T* b = out + lo.Offset;
        Chosen c = Choose(1, a, b);
        if (c.P && c.CopyInput) {
            // This plan may overwrite its input: run it on a copy.
            T* copy = fftw::ScratchOfThisThread<T>(0, size_t(G.InExtent[1]));
            if (!copy) return FftMemoryError;
            // Copies from the start of the array, offset and gaps included, so the layout li holds
            // for the copy unchanged.
            std::memcpy(copy, in, size_t(G.InExtent[1]) * sizeof(T));
            a = copy + li.Offset;
            // The copy may be aligned differently from the caller's array, so the choice is made
            // again. CopyInput no longer matters, as the plan may now overwrite its input.
            c = Choose(1, a, b);
        }
        if (!c.P) return c.Status;
        A::ExecC2R(c.P, a, a + li.Stride[0], b);
        ScaleOutput(out, lo, 1);
        return FftNoError;
    }

    int ExecuteRepack(int dir, T* in, T* out) const {
        const Layout& li = G.In[dir];
        const Layout& lo = G.Out[dir];
        T* hc = fftw::ScratchOfThisThread<T>(1, size_t(ScratchValues()));
        if (!hc) return FftMemoryError;
        const int64_t row = HalfRow();
        if (dir == 0) {
            T* a = in + li.Offset;
            const Chosen c = Choose(0, a, hc);
            if (!c.P) return c.Status;
            A::ExecR2C(c.P, a, hc, hc + 1);
            if (G.K == Kind::RealRepack2D) {
                // FFTW has finished reading the signal by now, so the packed spectrum may
                // overwrite it when in and out are the same array.
                Write2D(G.Format, G.N1, G.N0, hc, out, lo);
            } else {
                // Spectra follow each other in scratch without gaps, 2 * row values each. For N0 =
                // 6 the third one, t = 2, starts at value 16.
                for (int64_t t = 0; t < G.Count; ++t)
                    WriteFormat(G.Format, G.N0, hc + 2 * row * t, 1, out + lo.Offset + t * lo.Distance, lo.Stride[0]);
            }
            return FftNoError;
        }
        if (G.K == Kind::RealRepack2D) {
            // The whole spectrum is gathered in scratch before any output is written, which is
            // what lets the backward direction work in place too.
            Read2D(G.Format, G.N1, G.N0, in, li, hc);
        } else {
            for (int64_t t = 0; t < G.Count; ++t)
                ReadFormat(G.Format, G.N0, in + li.Offset + t * li.Distance, li.Stride[0], hc + 2 * row * t, 1);
        }
        T* b = out + lo.Offset;
        const Chosen c = Choose(1, hc, b);
        if (!c.P) return c.Status;
        A::ExecC2R(c.P, hc, hc + 1, b);
        ScaleOutput(out, lo, 1);
        return FftNoError;
    }

    // Calls f(index of the first value) for every element of a side laid out by l.
    template <typename F>
    void ForEachElement(const Layout& l, int64_t unit, F f) const {
        for (int64_t t = 0; t < G.Count; ++t)
            for (int64_t k1 = 0; k1 < G.N1; ++k1) {
                // Restarts from the layout for each row, so padding and gaps between elements are
                // never touched. For unit 2, f gets the index of the real part and handles the
                // imaginary part itself.
                int64_t base = unit * (l.Offset + t * l.Distance + k1 * l.Stride[1]);
                const int64_t step = unit * l.Stride[0];
                for (int64_t k0 = 0; k0 < G.N0; ++k0, base += step) f(base);
            }
    }

    void ScaleOutput(T* out, const Layout& lo, int64_t unit) const {
        // Used by the backward paths alone; forward results are left unscaled. A factor of exactly
        // 1 skips the extra pass over the data.
        if (G.Scale == 1) return;
        const T s = static_cast<T>(G.Scale);
        if (unit == 1)
            ForEachElement(lo, 1, [&](int64_t i) { out[i] *= s; });
        else
            ForEachElement(lo, 2, [&](int64_t i) {
                out[i] *= s;
                out[i + 1] *= s;
            });
    }

    // Bit-reversed index for each k, or an empty table where nothing is to be reordered. For n = 8
    // the table is 0 4 2 6 1 5 3 7.
    static std::vector<int64_t> ReversalTable(int64_t n) {
        std::vector<int64_t> rev;
        if (!IsPowerOfTwo(n) || n < 2) return rev;
        rev.resize(size_t(n));
        int64_t j = 0;
        for (int64_t k = 0; k < n; ++k) {
            rev[size_t(k)] = j;
            // Adds one to j with the carry running from the top bit downwards. From j = 6 (110)
            // bits 4 and 2 are cleared and bit 1 is set, giving 1. After the last entry every bit
            // is cleared, bit reaches 0 and the loop ends.
            int64_t bit = n >> 1;
            while (j & bit) {
                j ^= bit;
                bit >>= 1;
            }
            j |= bit;
        }
        return rev;
    }

    // Returns the partner's position in a dense N0 by N1 numbering. It serves to compare positions
    // and is not an array index, since it ignores strides. An empty table leaves its coordinate
    // unchanged.
    int64_t Partner(int64_t k0, int64_t k1, int64_t& p0, int64_t& p1) const {
        p0 = FReversal[0].empty() ? k0 : FReversal[0][size_t(k0)];
        p1 = FReversal[1].empty() ? k1 : FReversal[1][size_t(k1)];
        return p1 * G.N0 + p0;
    }

    // Scrambles (or unscrambles: the permutation is its own inverse) in place.
    void Permute(T* data, const Layout& l) const {
        for (int64_t t = 0; t < G.Count; ++t) {
            T* base = data + 2 * (l.Offset + t * l.Distance);
            for (int64_t k1 = 0; k1 < G.N1; ++k1)
                for (int64_t k0 = 0; k0 < G.N0; ++k0) {
                    int64_t p0, p1;
                    // Swaps each pair once, from its lower member. For N0 = 8, k0 = 1 swaps with
                    // 4, and k0 = 4 is skipped; a second swap would undo the first. Elements that
                    // are their own partner are skipped too.
                    if (Partner(k0, k1, p0, p1) <= k1 * G.N0 + k0) continue;
                    T* x = base + 2 * (k0 * l.Stride[0] + k1 * l.Stride[1]);
                    T* y = base + 2 * (p0 * l.Stride[0] + p1 * l.Stride[1]);
                    std::swap(x[0], y[0]);
                    std::swap(x[1], y[1]);
                }
        }
    }

    // Does the work of Permute while copying between two layouts. Source and destination must be
    // different arrays, as a write could otherwise hit an element not yet read.
    void PermutedCopy(const T* src, const Layout& ls, T* dst, const Layout& ld) const {
        for (int64_t t = 0; t < G.Count; ++t) {
            const T* s = src + 2 * (ls.Offset + t * ls.Distance);
            T* d = dst + 2 * (ld.Offset + t * ld.Distance);
            for (int64_t k1 = 0; k1 < G.N1; ++k1)
                for (int64_t k0 = 0; k0 < G.N0; ++k0) {
                    int64_t p0, p1;
                    Partner(k0, k1, p0, p1);
                    const T* x = s + 2 * (k0 * ls.Stride[0] + k1 * ls.Stride[1]);
                    T* y = d + 2 * (p0 * ld.Stride[0] + p1 * ld.Stride[1]);
                    y[0] = x[0];
                    y[1] = x[1];
                }
        }
    }

    // By plan: forward, backward, scrambled backward (in place on the output).
    Plan FPlans[3] = {};        // made at commit for FFTW's alignment
    int FAlignment[3][2] = {};  // FFTW alignment classes of their input and output
    bool FCopyInput[3] = {};    // the plan could not promise to keep its input
    mutable std::atomic<Plan> FUnaligned[3] = {};  // FFTW_UNALIGNED plans, made on first need
    mutable bool FCopyUnaligned[3] = {};           // written before the plan is published
    mutable std::mutex FUnalignedLock;
    // One table each for N0 and N1, filled by Create only when the geometry is scrambled.
    std::vector<int64_t> FReversal[2];
};

// Inline into each entry point: the checks and the plan choice cost a call less.
template <typename T>
[[gnu::always_inline]] inline int Compute(const FftDescriptor* Desc, int dir, const T* in, T* out, bool onePointer) {
    // Plans exist only between a successful commit and the next change, so this one test covers
    // descriptors that were never, or are no longer, committed.
    if (!Desc || !Desc->Plans) return FftBadDescriptor;
    const FftPrecision want = sizeof(T) == sizeof(double) ? FftPrecision::Double : FftPrecision::Single;
    // Has to come before the cast below: the precision is the only record of which PlanSet type
    // the base pointer refers to.
    if (Desc->Precision != want) return FftInconsistentConfiguration;
    if (!in || !out) return FftInconsistentConfiguration;
    // The overload must match the placement the plans were made for: one array for in place, two
    // for out of place.
    if (onePointer != (Desc->Placement == FftPlacement::InPlace)) return FftInconsistentConfiguration;
    if (!onePointer && in == out) return FftInconsistentConfiguration;
    return static_cast<const PlanSet<T>&>(*Desc->Plans).Execute(dir, in, out);
}

// Puts a descriptor back into its uncommitted state and doubles as the null check of the setters.
// Most setters call it first, so even a value they then refuse leaves the descriptor needing a new
// commit.
int Uncommit(FftDescriptor* Desc) {
    if (!Desc) return FftBadDescriptor;
    Desc->Plans.reset();
    return FftNoError;
}

}  // namespace

int FftCreateDescriptor(FftDescriptor*& Desc, FftPrecision Precision, FftDomain Domain, int Dimension,
                        const int32_t* Lengths) {
    // Cleared first, so the caller holds null after any failure.
    Desc = nullptr;
    if (Precision != FftPrecision::Single && Precision != FftPrecision::Double) return FftInvalidConfiguration;
    if (Domain != FftDomain::Complex && Domain != FftDomain::Real) return FftInvalidConfiguration;
    if ((Dimension != 1 && Dimension != 2) || !Lengths) return FftInvalidConfiguration;
    for (int i = 0; i < Dimension; ++i)
        if (Lengths[i] < 1) return FftInvalidConfiguration;
    // Allocation failure is reported as a status instead of an exception.
    auto* d = new (std::nothrow) FftDescriptor;
    if (!d) return FftMemoryError;
    d->Precision = Precision;
    d->Domain = Domain;
    d->Dimension = Dimension;
    for (int i = 0; i < Dimension; ++i) d->Length[i] = Lengths[i];
    Desc = d;
    return FftNoError;
}

// Accepts null. Deleting the descriptor destroys its plans under the planner lock, and clearing
// the caller's pointer makes a repeated call harmless.
int FftFreeDescriptor(FftDescriptor*& Desc) {
    delete Desc;
    Desc = nullptr;
    return FftNoError;
}

// The format is checked before Uncommit, so a refused format leaves existing plans usable. A null
// descriptor is still reported as such.
int FftSetPackedFormat(FftDescriptor* Desc, FftPackedFormat Format) {
    if (Format != FftPackedFormat::CCS && Format != FftPackedFormat::Pack && Format != FftPackedFormat::Perm)
        return Desc ? FftInvalidConfiguration : FftBadDescriptor;
    if (const int s = Uncommit(Desc)) return s;
    Desc->Format = Format;
    return FftNoError;
}

// More than one transform is accepted here even for two dimensions; the commit then returns
// FftUnimplemented.
int FftSetNumberOfTransforms(FftDescriptor* Desc, int32_t Count) {
    if (const int s = Uncommit(Desc)) return s;
    if (Count < 1) return FftInvalidConfiguration;
    Desc->Count = Count;
    return FftNoError;
}

// Counted in complex elements or real values, according to the domain. Any number is stored, and
// an unsuitable one is refused at commit.
int FftSetInputDistance(FftDescriptor* Desc, int32_t Distance) {
    if (const int s = Uncommit(Desc)) return s;
    Desc->InDistance = Distance;
    Desc->InDistanceSet = true;
    return FftNoError;
}

int FftSetOutputDistance(FftDescriptor* Desc, int32_t Distance) {
    if (const int s = Uncommit(Desc)) return s;
    Desc->OutDistance = Distance;
    Desc->OutDistanceSet = true;
    return FftNoError;
}

int FftSetInputStrides(FftDescriptor* Desc, const int32_t* Strides) {
    if (const int s = Uncommit(Desc)) return s;
    if (!Strides) return FftInvalidConfiguration;
    // Reads Dimension + 1 entries, the offset first. For rows of 8 elements stored densely in two
    // dimensions they are 0, 1, 8.
    for (int i = 0; i <= Desc->Dimension; ++i) Desc->InStrides[i] = Strides[i];
    Desc->InStridesSet = true;
    return FftNoError;
}

int FftSetOutputStrides(FftDescriptor* Desc, const int32_t* Strides) {
    if (const int s = Uncommit(Desc)) return s;
    if (!Strides) return FftInvalidConfiguration;
    for (int i = 0; i <= Desc->Dimension; ++i) Desc->OutStrides[i] = Strides[i];
    Desc->OutStridesSet = true;
    return FftNoError;
}

// Also affects the default layout: in place, real CCS signals use padded rows.
int FftSetPlacement(FftDescriptor* Desc, FftPlacement Placement) {
    if (const int s = Uncommit(Desc)) return s;
    if (Placement != FftPlacement::InPlace && Placement != FftPlacement::NotInPlace) return FftInvalidConfiguration;
    Desc->Placement = Placement;
    return FftNoError;
}

// FFTW does not normalise, so a forward and a backward transform together multiply the data by the
// number of elements. A scale of 1 / (N0 * N1), such as 0.125 for length 8, restores the original
// values.
int FftSetBackwardScale(FftDescriptor* Desc, double Scale) {
    if (const int s = Uncommit(Desc)) return s;
    Desc->BackwardScale = Scale;
    return FftNoError;
}

// Widening to double is exact, and the single-precision plan set narrows it back to the same
// float.
int FftSetBackwardScale(FftDescriptor* Desc, float Scale) { return FftSetBackwardScale(Desc, double(Scale)); }

// Takes effect only for complex data with at least one power-of-two length above 1; otherwise the
// order stays natural.
int FftSetOrdering(FftDescriptor* Desc, FftOrdering Ordering) {
    if (const int s = Uncommit(Desc)) return s;
    if (Ordering != FftOrdering::Ordered && Ordering != FftOrdering::BackwardScrambled)
        return FftInvalidConfiguration;
    Desc->Ordering = Ordering;
    return FftNoError;
}

// Existing plans go first, and new ones are attached only when everything has succeeded. After an
// error the descriptor is therefore uncommitted but keeps its settings, so it can be corrected and
// committed again.
int FftCommitDescriptor(FftDescriptor* Desc) {
    if (const int s = Uncommit(Desc)) return s;
    Geometry g;
    if (const int s = Resolve(*Desc, g)) return s;
    std::unique_ptr<PlanSetBase> plans;
    int status;
    if (Desc->Precision == FftPrecision::Double) {
        auto p = std::unique_ptr<PlanSet<double>>(new (std::nothrow) PlanSet<double>);
        if (!p) return FftMemoryError;
        status = p->Create(g);
        plans = std::move(p);
    } else {
        auto p = std::unique_ptr<PlanSet<float>>(new (std::nothrow) PlanSet<float>);
        if (!p) return FftMemoryError;
        status = p->Create(g);
        plans = std::move(p);
    }
    // The local pointer destroys whatever plans were already made before the failure.
    if (status != FftNoError) return status;
    Desc->Plans = std::move(plans);
    return FftNoError;
}

// The same pointer serves as input and output, and the last argument tells Compute that this is
// the in-place form.
int FftComputeForward(const FftDescriptor* Desc, double* InOut) { return Compute<double>(Desc, 0, InOut, InOut, true); }
int FftComputeForward(const FftDescriptor* Desc, const double* In, double* Out) {
    return Compute<double>(Desc, 0, In, Out, false);
}
int FftComputeForward(const FftDescriptor* Desc, float* InOut) { return Compute<float>(Desc, 0, InOut, InOut, true); }
int FftComputeForward(const FftDescriptor* Desc, const float* In, float* Out) {
    return Compute<float>(Desc, 0, In, Out, false);
}
// The standard lets an array of std::complex be accessed as alternating real and imaginary values,
// which is the interleaved order the plans expect, so a cast replaces a copy.
int FftComputeForward(const FftDescriptor* Desc, std::complex<double>* InOut) {
    return FftComputeForward(Desc, reinterpret_cast<double*>(InOut));
}
int FftComputeForward(const FftDescriptor* Desc, const std::complex<double>* In, std::complex<double>* Out) {
    return FftComputeForward(Desc, reinterpret_cast<const double*>(In), reinterpret_cast<double*>(Out));
}
int FftComputeForward(const FftDescriptor* Desc, std::complex<float>* InOut) {
    return FftComputeForward(Desc, reinterpret_cast<float*>(InOut));
}
int FftComputeForward(const FftDescriptor* Desc, const std::complex<float>* In, std::complex<float>* Out) {
    return FftComputeForward(Desc, reinterpret_cast<const float*>(In), reinterpret_cast<float*>(Out));
}

int FftComputeBackward(const FftDescriptor* Desc, double* InOut) { return Compute<double>(Desc, 1, InOut, InOut, true); }
// The input stays intact in this form, for scrambled and packed data too, because reordering
// happens in the output or in scratch memory.
int FftComputeBackward(const FftDescriptor* Desc, const double* In, double* Out) {
    return Compute<double>(Desc, 1, In, Out, false);
}
int FftComputeBackward(const FftDescriptor* Desc, float* InOut) { return Compute<float>(Desc, 1, InOut, InOut, true); }
int FftComputeBackward(const FftDescriptor* Desc, const float* In, float* Out) {
    return Compute<float>(Desc, 1, In, Out, false);
}
int FftComputeBackward(const FftDescriptor* Desc, std::complex<double>* InOut) {
    return FftComputeBackward(Desc, reinterpret_cast<double*>(InOut));
}
int FftComputeBackward(const FftDescriptor* Desc, const std::complex<double>* In, std::complex<double>* Out) {
    return FftComputeBackward(Desc, reinterpret_cast<const double*>(In), reinterpret_cast<double*>(Out));
}
int FftComputeBackward(const FftDescriptor* Desc, std::complex<float>* InOut) {
    return FftComputeBackward(Desc, reinterpret_cast<float*>(InOut));
}
int FftComputeBackward(const FftDescriptor* Desc, const std::complex<float>* In, std::complex<float>* Out) {
    return FftComputeBackward(Desc, reinterpret_cast<const float*>(In), reinterpret_cast<float*>(Out));
}

}  // namespace kernels
