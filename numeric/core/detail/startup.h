// Start-up of the numeric core: puts the floating-point unit into the state all
// numeric code assumes (every exception masked, rounding to nearest) and fills the
// shared tables. Runs once per process before main; threads started later inherit
// the masked state from the process default.
#pragma once

// Idempotent; safe to call from any thread.
void KorvaneUnitStartup();
// Puts the calling thread's floating-point state into the library's state.
void KorvaneLoadControlWord();
