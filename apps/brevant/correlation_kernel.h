// Where the cross-correlation job's kernel comes from: a range of a signal file (chosen
// as a file or as a slot's file) or lines of text (the clipboard), and its scaling to a
// maximum of 1. Every source refuses an empty kernel, which would leave the job's filter
// without taps.
#pragma once

#include <string>

class TVec;

// Taps := the samples Start .. Stop of FileName's first record, read from Start.
// WholeFromStop: a Stop at or below it takes the record length from Start on, zeros past
// the end (0 for a file chosen as a file, -1 for a slot's file). Otherwise a Stop before Start raises "End of kernel
// selection can not occure before start!", a Start or Stop past the record length
// "Kernel selection window exceeds the size of the file!", as does a negative Start in
// either case. A file that cannot be opened
// raises the reader's error.
void LoadFileKernel(TVec& Taps, const std::string& FileName, int Start, int Stop, int WholeFromStop);
// Taps := one value a line of Text (a line break at the very end starts no line); a line
// that holds no number, a blank one too, raises the conversion error.
void LoadTextKernel(TVec& Taps, const std::string& Text);
// Divides Taps by their maximum: the largest real tap, or of complex taps the one of the
// largest magnitude (which becomes 1). Taps whose maximum is 0 (or not a number) stay as
// they are.
void ScaleKernel(TVec& Taps);
