// The cases of TRixExpression::SelfTest: indexing, selection and assignment on a vector
// av and a matrix am, each case evaluated on its own against freshly filled objects.
#pragma once

#include <span>
#include <vector>

// The object states a case runs against: av a ramp 0, 1, ... (real or complex), am the
// values 0, 1, ... in row order (2 x 2 or 3 x 3).
enum TSelfTestState { stNone, stAvReal2, stAvComplex2, stAv4, stAm2, stAm3 };
// Kind: d double, c complex (real expected values), v vector, m matrix (row order), x raises.
struct TSelfTestCase {
    TSelfTestState State;
    const char* Text;
    char Kind;
    std::vector<double> Expected;
};

std::span<const TSelfTestCase> SelfTestCases();
