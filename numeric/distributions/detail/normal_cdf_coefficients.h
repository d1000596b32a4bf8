// Made by tools/numeric/normal_cdf_coefficients.py; the forms are described there.
#pragma once

namespace distributions::detail {

// 1/sqrt(2 pi) rounded to double, as the tail fit assumes.
inline constexpr double NormalTailScale = 0.3989422804014327;

// Phi(z) = 1/2 + z*S(z^2) for |z| < 0.7, S's coefficients from the constant up.
inline constexpr double NormalCentre[9] = {
    0.3989422804014327,
    -0.06649038006690501,
    0.009973557010012438,
    -0.0011873282149922734,
    0.00011543468250130933,
    -9.444626101129985e-06,
    6.658646328735212e-07,
    -4.101382454693664e-08,
    2.0378439395308606e-09};

// Phi(-w) = exp(-w^2/2)*NormalTailScale/(w + P(w)/Q(w)) for 0.7 <= w <= 40.
inline constexpr double NormalTailP[11] = {
    0.7978845608020886,
    1.1035965922907285,
    0.7755999051167812,
    0.35590846229897394,
    0.11666870613035453,
    0.028362182533243137,
    0.005164226835267866,
    0.000695679808616029,
    6.658605409949264e-05,
    4.119548682874124e-06,
    1.268894383237705e-07};

inline constexpr double NormalTailQ[12] = {
    1.0,
    1.8385827875140799,
    1.672795533961677,
    0.9806928600392143,
    0.408631967742415,
    0.12660296275222424,
    0.029728825269813377,
    0.005296637593668309,
    0.0007039189063015892,
    6.683983297053718e-05,
    4.119548682938817e-06,
    1.2688943832336716e-07};

}  // namespace distributions::detail
