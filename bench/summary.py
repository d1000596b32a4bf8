"""The main job's benchmark summary: runs every benchmark program of the build folder, both
precisions, and prints one table of the headline operations, each beside its baseline
measured in the same run.

- The headline rows (HEADLINES below) run with a warm-up and REPETITIONS repetitions; the
  table shows their medians, and marks a ratio whose repetitions spread by more than
  SPREAD_MARK. The long ones that warm up themselves run without the warm-up, and the
  recorder's real-time latency runs once (WARM_THEMSELVES).
- Every other benchmark runs once, briefly: its figures are in the raw output only.
- The peers that are not our programs (scipy, numpy) are timed by bench/peers.py in the
  same run, at the same sizes and precision.

The raw console output of every program goes to <build>/bench_output.txt, the JSON files
to <build>/bench_results/.

Run: /usr/bin/python3 bench/summary.py build
"""
import json
import os
import re
import statistics
import subprocess
import sys
import threading
import time
from dataclasses import dataclass

import peers

REPETITIONS = 3
SPREAD_MARK = 0.20
REST_ARGUMENTS = ["--benchmark_min_time=0.005"]
# Headline benchmarks whose passes take seconds and that warm up themselves (an untimed
# first pass of both sides, a settling time before the timing, untimed first starts): the
# library's warm-up would only repeat a whole pass. Each runs the repetitions given; the
# recorder's real-time latency runs (15 s each, their repetitions agree within a few per
# cent) run once.
WARM_THEMSELVES = {
    "WorkerBesideBareLoop/60/50": REPETITIONS,
    "BM_GridOpenAndScroll/10000000/iterations:3": REPETITIONS,
    "BM_OverviewBuildBesidePass/256/iterations:2": REPETITIONS,
    "CaptureThreadCpu/iterations:2/real_time": REPETITIONS,
    "JackCallbackCpu/iterations:2/real_time": REPETITIONS,
    "StartupBesideBare/0/real_time": REPETITIONS,
    "StartupBesideBare/1/real_time": REPETITIONS,
    "TimeSignalLatency/4/iterations:1/real_time": 1,
    "EnvelopeLatency/4/iterations:1/real_time": 1,
    "SpectrogramLatency/4/iterations:1/real_time": 1,
}
# Two programs run at a time: BLAS runs single-threaded in each, as OpenBLAS's threads
# handing work over on a shared machine would time the hand-over instead of the routines.
# Ours and the BLAS baselines call the same library, so their ratio holds.
BENCH_ENVIRONMENT = dict(os.environ, OPENBLAS_NUM_THREADS="1")
# The areas whose programs mostly wait for a sound card's clock (a few seconds of CPU in a
# minute): they take turns in a queue of their own beside the two, so their real time
# overlaps the others' work instead of adding to it.
CLOCKED_AREAS = ("tallowin_latency", "tallowin_audio", "audio")
# The areas whose programs take longest start first, so that neither of the two ends with a
# long program while the other has nothing left.
LONGEST_AREAS = ("spectrogram_worker", "signal_write", "brevant_pool", "tallowin_recording", "chart")


def headline_arguments(repetitions, warm_up):
    return ((["--benchmark_min_warmup_time=0.01"] if warm_up else []) +
            ["--benchmark_min_time=0.03", f"--benchmark_repetitions={repetitions}",
             "--benchmark_display_aggregates_only=true"])


@dataclass
class Row:
    """One headline operation. ours and base name a benchmark of the program ('Name/arg', its
    time per iteration) or one of its counters ('Name/arg:counter', in ns, or in µs when the
    counter's name ends in _us); base may instead name a peer of bench/peers.py
    ('peer:name'). goal: the largest ratio the operation aims at, where one is set."""
    area: str
    program: str
    operation: str
    size: str
    ours: str
    base: str
    base_label: str
    goal: float | None = None


HEADLINES = [
    Row("vectors", "arith", "Add in place", "1e6", "AddKorvane/1000000", "AddPlainLoop/1000000", "plain loop"),
    Row("vectors", "arith", "Mul, complex", "1e6", "CplxMulKorvane/1000000", "CplxMulPlainLoop/1000000",
        "plain loop"),
    Row("vectors", "arith", "Exp", "4196", "ExpKorvane", "ExpGlibcLoop", "C library loop"),
    Row("vectors", "trig_powers", "Sin", "", "SinKorvane", "SinGlibcLoop", "C library loop"),
    Row("vectors", "copies", "Copy", "1e6", "BM_Copy/1000000:op_ns", "BM_Copy/1000000:memcpy_ns", "memcpy", 1.5),
    Row("vectors", "copies", "PowerSpectrum", "1e6", "BM_PowerSpectrum/1000000:op_ns",
        "BM_PowerSpectrum/1000000:memcpy_ns", "memcpy"),
    Row("vectors", "stats", "Sum", "1e6", "SumKorvane/1000000", "SumPlainLoop/1000000", "plain loop"),
    Row("vectors", "stats", "MaxMin", "1e6", "MaxMinKorvane/1000000", "MaxMinPlainLoop/1000000", "plain loop"),
    Row("vectors", "sort_masks", "SortAscend", "1e6", "Sort_SortAscend/1000000", "Sort_StdSort/1000000", "std::sort"),
    Row("vectors", "sort_masks", "FindIndexes", "1e6", "Masks_FindIndexes/1000000", "Masks_PlainIndexLoop/1000000", "plain loop"),
    Row("vectors", "vecint", "Int32 to Int16", "", "ConvertInt32ToInt16", "PlainSaturateLoop", "plain loop"),
    Row("vectors", "wrappers", "MulAdd wrapped", "1e6", "BM_Wrapper_MulAdd/1000000", "BM_PlainLoop_MulAdd/1000000",
        "plain loop"),
    Row("vectors", "pools", "pooled pair", "", "BM_PairMainThread/real_time:pooled_ns",
        "BM_PairMainThread/real_time:malloc_ns", "malloc"),
    Row("matrices", "rix_products", "Mul general", "512", "MulGeneral/512:ours_ns", "MulGeneral/512:gemm_ns",
        "BLAS gemm", 1.1),
    Row("matrices", "rix_solvers", "LUSolve", "512", "LUSolve/512:ours_ns", "LUSolve/512:getrf_getrs_ns",
        "LAPACK getrf+getrs", 1.1),
    Row("matrices", "svd", "SVD", "512", "BM_SVD/512:ours_ns", "BM_SVD/512:dgesdd_ns", "LAPACK gesdd"),
    Row("matrices", "eigen", "Eig general", "40", "BM_EigGeneral/40:ours_ns", "BM_EigGeneral/40:lapack_ns",
        "LAPACK"),
    Row("matrices", "reference_blas", "Mul general", "512", "BM_MulReference/512:ours_ns",
        "BM_MulReference/512:reference_gemm_ns", "reference BLAS"),
    Row("fft", "transforms", "complex FFT", "44100", "BM_ComplexFFT/44100:tvec_ns",
        "BM_ComplexFFT/44100:bare_fftw_ns", "bare FFTW"),
    Row("fft", "transforms", "real FFT", "44100", "BM_RealFFT/44100:tvec_ns", "BM_RealFFT/44100:bare_fftw_ns",
        "bare FFTW"),
    Row("fft", "transforms", "complex FFT", "65536", "BM_ComplexFFT/65536:tvec_ns",
        "BM_ComplexFFT/65536:bare_fftw_ns", "bare FFTW", 1.1),
    Row("fft", "transforms", "complex FFT", "524288", "BM_ComplexFFT/524288:tvec_ns",
        "BM_ComplexFFT/524288:bare_fftw_ns", "bare FFTW", 1.1),
    Row("fft", "transforms", "real FFT", "65536", "BM_RealFFT/65536:tvec_ns", "BM_RealFFT/65536:bare_fftw_ns",
        "bare FFTW", 1.1),
    Row("fft", "transforms", "real FFT", "524288", "BM_RealFFT/524288:tvec_ns", "BM_RealFFT/524288:bare_fftw_ns",
        "bare FFTW", 1.1),
    Row("fft", "convolution", "Convolve", "1e5*256", "BM_Convolve/100000/256/iterations:5:tvec_us",
        "BM_Convolve/100000/256/iterations:5:fftw_us", "FFTW by hand"),
    Row("fft", "convolution", "Convolve", "1e7*255", "BM_ConvolveBesideFir/10000000/255:ours_ns",
        "BM_ConvolveBesideFir/10000000/255:fir_state_ns", "FIR state", 1.3),
    Row("fft", "convolution", "Convolve", "1e5*1e3", "BM_ConvolveBesideOverlapAdd/100000/1000:ours_ns",
        "BM_ConvolveBesideOverlapAdd/100000/1000:bare_overlap_add_ns", "FFTW overlap-add", 1.3),
    Row("fft", "convolution", "Convolve", "1e4*1e4", "BM_ConvolveBesideOverlapAdd/10000/10000:ours_ns",
        "BM_ConvolveBesideOverlapAdd/10000/10000:bare_overlap_add_ns", "FFTW overlap-add", 1.3),
    Row("dsp", "dsp_kernels", "FIR kernel", "1024 taps", "FirKernel/1024", "FirPlainLoop/1024", "plain loop"),
    Row("dsp", "dsp_kernels", "biquads", "10", "BiquadKernel/10", "BiquadPlainLoop/10", "plain loop"),
    Row("dsp", "signal_filter", "FIR stage", "512 taps", "FirStageBesideState/512:ours_ns",
        "FirStageBesideState/512:bare_state_ns", "bare state", 1.1),
    Row("dsp", "signal_filter", "FIR stage", "512 taps", "FirStageBesideState/512:ours_ns", "peer:lfilter_512",
        "scipy lfilter", 0.5),
    Row("dsp", "signal_filter", "IIR stage", "order 8", "IirStageBesideState:ours_ns",
        "IirStageBesideState:bare_state_ns", "bare state", 1.1),
    Row("dsp", "multirate", "decimate by 64", "65536", "DecimatorBesideStages:ours_ns",
        "DecimatorBesideStages:bare_stages_ns", "bare stages", 1.15),
    Row("dsp", "multirate", "decimate by 64", "65536", "DecimatorBesideStages:ours_ns", "peer:resample_poly_1_64",
        "scipy resample_poly", 1 / 3),
    Row("dsp", "multirate", "48 to 44.1 kHz", "65536", "Converter48To44", "peer:resample_poly_147_160",
        "scipy resample_poly", 1 / 3),
    Row("dsp", "multirate", "48 to 44.1 kHz", "1e7", "Converter48To44Long", "peer:resample_poly_147_160_1e7",
        "scipy resample_poly", 0.3),
    Row("dsp", "multirate", "variable ratio at 44.1/48", "65536", "VariableBesideFixedConverter:ours_ns",
        "VariableBesideFixedConverter:fixed_converter_ns", "fixed converter", 2),
    Row("dsp", "dsp_routines", "chirp-z", "4096 to 512", "ChirpZBeside/512:ours_ns", "ChirpZBeside/512:bare_fftw_ns",
        "bare FFT of N", 4),
    Row("dsp", "dsp_routines", "Goertzel", "16 x 4096", "GoertzManyBeside:ours_ns",
        "GoertzManyBeside:plain_loop_ns", "plain loop", 1.5),
    Row("dsp", "dsp_filter_design", "Remez", "2047", "BM_Remez/2047:ours_us", "BM_Remez/2047:bare_passes_us",
        "bare passes", 1.5),
    Row("dsp", "dsp_filter_design", "elliptic design", "order 8", "BM_EllipticBandpass8/1",
        "peer:iirfilter_ellip8_bandpass", "scipy iirfilter"),
    Row("dsp", "analysers", "cross spectrum", "4096", "CrossSpectrumFrame/4096:ours_ns",
        "CrossSpectrumFrame/4096:bare_fftw_ns", "bare FFTW"),
    Row("dsp", "spectrum", "analyser update", "65536", "AnalyzerUpdate/65536:ours_ns",
        "AnalyzerUpdate/65536:bare_fftw_ns", "bare FFTW"),
    Row("dsp", "spectrum", "analyser update", "1024", "AnalyzerUpdate/1024:ours_ns",
        "AnalyzerUpdate/1024:bare_fftw_ns", "bare FFTW", 2),
    Row("dsp", "spectrum", "analyser, averaged with a peak", "4096", "AnalyzerAveragedWithPeak/4096:ours_ns",
        "AnalyzerAveragedWithPeak/4096:bare_fftw_ns", "bare FFTW", 2),
    Row("dsp", "analysers", "spectrogram append, dB", "4096", "SpectrogramAppendDb/4096:ours_ns",
        "SpectrogramAppendDb/4096:memcpy_log10_ns", "memcpy and log10", 1.5),
    Row("dsp", "analysers", "spectrogram, ring 256", "1e7", "SpectrogramStream/1024/256/256:ours_ns",
        "SpectrogramStream/1024/256/256:bare_fftw_ns", "window, FFT, magnitude", 1.3),
    Row("dsp", "analysers", "spectrogram, every frame", "1e7", "SpectrogramStream/1024/256/40000:ours_ns",
        "SpectrogramStream/1024/256/40000:bare_fftw_ns", "window, FFT, magnitude", 1.3),
    Row("dsp", "spectrogram_worker", "spectrogram worker, 4096 at 50 %", "1 h of 48 kHz",
        "WorkerBesideBareLoop/60/50:ours_ns", "WorkerBesideBareLoop/60/50:bare_ns",
        "libsndfile, window, FFT, magnitude", 1.5),
    Row("dsp", "components", "template assignment", "30 settings", "BM_AssignTemplate:op_ns",
        "BM_AssignTemplate:budget_ns", "20 µs", 1),
    Row("dsp", "pipeline", "THD+N", "", "THDNBesideInnerProduct:ours_ns", "THDNBesideInnerProduct:inner_product_ns",
        "inner product"),
    Row("dsp", "buffers_generator", "streaming buffer", "", "StreamingBufferBesideMemcpy:ours_ns",
        "StreamingBufferBesideMemcpy:memcpy_ns", "memcpy", 3),
    Row("distributions", "distributions", "NormalCDF", "1000", "BM_NormalCDF", "peer:ndtr_1000", "scipy ndtr"),
    Row("distributions", "distributions", "GammaCDFInv", "1000", "BM_GammaCDFInv", "peer:gammaincinv_1000",
        "scipy gammaincinv"),
    Row("distributions", "distributions_vector", "NormalCDF, vector", "1e6", "BM_NormalCDF_Vector",
        "BM_NormalCDF_ElementByElement", "scalar calls", 1 / 3),
    Row("distributions", "distributions_vector", "NormalCDF, vector", "1e6", "BM_NormalCDF_Vector", "peer:ndtr_1e6",
        "scipy ndtr", 0.5),
    Row("expression", "expression_operators", "a + b", "", "BM_EvaluateAdd", "BM_CoreAdd", "library call"),
    Row("expression", "expression_builtins", "built-ins", "", "BM_ExpressionVsPlainLoop:ours_ns",
        "BM_ExpressionVsPlainLoop:loop_ns", "plain loop"),
    Row("expression", "expression_builtins", "sin(x)*exp(-x/10)+sqrt(abs(x))", "1e6", "BM_DampedSineExpression",
        "peer:damped_sine_1e6", "numpy", 0.15),
    Row("signal files", "signal_read", "read 16-bit", "1e7x2", "BM_SignalRead/2", "BM_SndfileReadDouble/2",
        "libsndfile"),
    Row("signal files", "signal_read", "read whole, 24-bit", "2 min stereo",
        "BM_ReadWholeBesideSndfile/3:ours_ns", "BM_ReadWholeBesideSndfile/3:bare_fftw_ns", "libsndfile, one call", 1.2),
    Row("signal files", "signal_read", "read whole, float", "2 min stereo",
        "BM_ReadWholeBesideSndfile/4:ours_ns", "BM_ReadWholeBesideSndfile/4:bare_fftw_ns", "libsndfile, one call", 1.2),
    Row("signal files", "signal_write", "write 16-bit", "1e7x2", "BM_SignalWrite/2", "BM_SndfileWriteDouble/2",
        "libsndfile", 1),
    Row("signal files", "signal_write", "SaveSignalFile, 24-bit WAV", "2 min stereo",
        "BM_SaveWholeBesideSndfile/3:ours_ns", "BM_SaveWholeBesideSndfile/3:bare_fftw_ns", "libsndfile, one call", 1.2),
    Row("signal files", "signal_write", "SaveSignalFile, float WAV", "2 min stereo",
        "BM_SaveWholeBesideSndfile/4:ours_ns", "BM_SaveWholeBesideSndfile/4:bare_fftw_ns", "libsndfile, one call", 1.2),
    Row("signal files", "signal_write", "SaveSignalFile, .dat", "2 min mono",
        "BM_SaveDatBesideFwrite/1:ours_ns", "BM_SaveDatBesideFwrite/1:bare_fftw_ns", "fwrite", 1.2),
    Row("signal files", "signal_write", "SaveSignalFile, .dat", "2 min stereo",
        "BM_SaveDatBesideFwrite/2:ours_ns", "BM_SaveDatBesideFwrite/2:bare_fftw_ns", "fwrite", 1.2),
    Row("signal files", "signal_write", "overview build", "256 MiB", "BM_OverviewBuildBesidePass/256/iterations:2:ours_ns",
        "BM_OverviewBuildBesidePass/256/iterations:2:pass_ns", "plain min/max pass", 1.5),
    Row("signal files", "file_filter", "file filter job, 64 taps", "2^21",
        "FileFilter/2097152/iterations:10:ours_ns", "FileFilter/2097152/iterations:10:kernel_ns", "FIR stage alone",
        1.25),
    Row("signal files", "sample_conversions", "read 16-bit", "1M", "BM_SmallIntRead/1048576", "BM_Memcpy/1048576",
        "memcpy", 2),
    Row("signal files", "file_processors", "convert file", "", "BM_ConvertBesideSndfile/iterations:4:ours_ns",
        "BM_ConvertBesideSndfile/iterations:4:sndfile_ns", "libsndfile"),
    Row("sound cards", "tallowin_audio", "capture packet 16-bit", "8x1920", "PacketInPass/int16/1920:ours_ns",
        "PacketInPass/int16/1920:memcpy_ns", "memcpy", 2),
    Row("sound cards", "tallowin_audio", "capture packet float", "8x1920", "PacketInPass/float/1920:ours_ns",
        "PacketInPass/float/1920:memcpy_ns", "memcpy", 2),
    Row("sound cards", "tallowin_audio", "capture CPU per s", "8x192 kHz",
        "CaptureThreadCpu/iterations:2/real_time:ours_us", "CaptureThreadCpu/iterations:2/real_time:bare_readi_us",
        "bare snd_pcm_readi", 1.5),
    Row("sound cards", "tallowin_audio", "JACK callback CPU per s", "8x192 kHz",
        "JackCallbackCpu/iterations:2/real_time:ours_us", "JackCallbackCpu/iterations:2/real_time:bare_client_us",
        "bare copying client", 1.5),
    Row("recorder", "tallowin_latency", "capture to paint p95, time signal", "48 kHz, 10 Hz",
        "TimeSignalLatency/4/iterations:1/real_time:ninety_fifth_us", "TimeSignalLatency/4/iterations:1/real_time:budget_us",
        "display period + 30 ms", 1),
    Row("recorder", "tallowin_latency", "capture to paint p50, time signal", "48 kHz, 10 Hz",
        "TimeSignalLatency/4/iterations:1/real_time:median_us",
        "TimeSignalLatency/4/iterations:1/real_time:display_period_us", "display period"),
    Row("recorder", "tallowin_latency", "capture to paint p95, envelope", "48 kHz",
        "EnvelopeLatency/4/iterations:1/real_time:ninety_fifth_us", "EnvelopeLatency/4/iterations:1/real_time:budget_us",
        "block + 50 ms", 1),
    Row("recorder", "tallowin_latency", "capture to paint p95, envelope, its filters' delay allowed", "48 kHz",
        "EnvelopeLatency/4/iterations:1/real_time:ninety_fifth_us",
        "EnvelopeLatency/4/iterations:1/real_time:budget_with_filter_delay_us", "block + 50 ms + filter delay", 1),
    Row("recorder", "tallowin_latency", "capture to paint p50, envelope", "48 kHz",
        "EnvelopeLatency/4/iterations:1/real_time:median_us", "EnvelopeLatency/4/iterations:1/real_time:block_us",
        "block"),
    Row("recorder", "tallowin_latency", "capture to paint p95, spectrogram", "48 kHz",
        "SpectrogramLatency/4/iterations:1/real_time:ninety_fifth_us", "SpectrogramLatency/4/iterations:1/real_time:budget_us",
        "block + 50 ms", 1),
    Row("recorder", "tallowin_latency", "capture to paint p50, spectrogram", "48 kHz",
        "SpectrogramLatency/4/iterations:1/real_time:median_us", "SpectrogramLatency/4/iterations:1/real_time:block_us",
        "block"),
    Row("charts", "chart", "redraw, reduced", "", "BM_ChartRedrawPixelDownSample", "BM_PlainDrawPolylineOfReducedPoints",
        "plain polyline"),
    Row("charts", "chart", "fast line redraw", "1e7", "BM_FastLineBesideRead/10000000/1/0:ours_ns",
        "BM_FastLineBesideRead/10000000/1/0:read_ns", "read every point", 3),
    Row("charts", "chart", "fast line, anti-aliased", "1e7", "BM_FastLineBesideRead/10000000/1/1:ours_ns",
        "BM_FastLineBesideRead/10000000/1/1:read_ns", "read every point", 5),
    Row("charts", "chart", "fast lines redraw", "4x1e6", "BM_FastLineBesideRead/1000000/4/0:ours_ns",
        "BM_FastLineBesideRead/1000000/4/0:read_ns", "read every point", 3),
    Row("charts", "chart", "fast lines, anti-aliased", "4x1e6", "BM_FastLineBesideRead/1000000/4/1:ours_ns",
        "BM_FastLineBesideRead/1000000/4/1:read_ns", "read every point", 5),
    Row("charts", "chart", "full chart redraw", "800x500", "BM_FullChartRedraw/0", "BM_FullChartRedraw/0:budget_ns",
        "200 redraws/s", 1),
    Row("charts", "chart", "full chart, anti-aliased", "800x500", "BM_FullChartRedraw/1",
        "BM_FullChartRedraw/1:budget_ns", "200 redraws/s", 1),
    Row("charts", "series", "Rix fast lines redraw", "4x1e6", "BM_FastLineRedrawBesideDrawPolyline/1000000:ours_ns",
        "BM_FastLineRedrawBesideDrawPolyline/1000000:draw_polyline_ns", "plain polyline", 1.5),
    Row("editors", "korvane_grid", "grid open and scroll", "1e7", "BM_GridOpenAndScroll/10000000/iterations:3:ours_ns",
        "BM_GridOpenAndScroll/10000000/iterations:3:bare_ns", "bare table view", 1.2),
    Row("editors", "spectrum_editor", "analyser update, editor open", "4096, 20 bands",
        "AnalyzerUpdateEditorOpen/4096/min_time:0.200/process_time:process_cpu_us",
        "AnalyzerUpdateNoEditor/4096/min_time:0.200/process_time:process_cpu_us", "no editor", 1.15),
    Row("charts", "pixel_downsample", "pixel columns", "", "PixelDownSampleColumns", "PlainMinMaxPass",
        "plain min/max pass"),
    Row("slots", "slots", "save + load 32 slots", "30,980 B", "SaveLoadSlots:ours_ns", "SaveLoadSlots:memcpy_ns",
        "memcpy", 4),
    Row("charts", "grid", "grid after a zoom", "2048x16384", "BM_GridZoomBesideResample:ours_ns",
        "BM_GridZoomBesideResample:resample_ns", "bare PixelResample", 1.25),
    Row("charts", "grid", "grid unchanged", "1600x900", "BM_GridUnchangedBesideDrawImage:ours_ns",
        "BM_GridUnchangedBesideDrawImage:drawimage_ns", "drawImage", 1.1),
    Row("files", "find_files", "FindFiles \"*.peak*\"", "10,000 entries", "FindOverviewFiles:ours_ns",
        "FindOverviewFiles:readdir_ns", "readdir + fnmatch", 1.5),
    Row("displays", "displays", "live colour map, CPU per update", "2000x2049 on 1600x900",
        "BM_LiveColorMap/0:ours_ns", "peer:pyqtgraph_colour_map", "pyqtgraph setImage", 0.5),
    Row("displays", "displays", "live colour map, CPU per update", "2000x2049 on 1600x900",
        "BM_LiveColorMap/0:ours_ns", "BM_LiveColorMap/0:budget_ns", "60 updates/s", 1),
    Row("displays", "brevant_simple_filter", "filter redesign, band bar", "80 dB", "SimpleFilterStep/0/0:ours_ns",
        "SimpleFilterStep/0/0:bare_ns", "bare steps", 1.5),
    Row("displays", "brevant_simple_filter", "filter redesign, band bar", "180 dB", "SimpleFilterStep/0/5:ours_ns",
        "SimpleFilterStep/0/5:bare_ns", "bare steps", 1.5),
    Row("displays", "brevant_simple_filter", "filter redesign, band boxes", "80 dB", "SimpleFilterStep/1/0:ours_ns",
        "SimpleFilterStep/1/0:bare_ns", "bare steps", 1.5),
    Row("displays", "brevant_simple_filter", "filter redesign, band boxes", "180 dB", "SimpleFilterStep/1/5:ours_ns",
        "SimpleFilterStep/1/5:bare_ns", "bare steps", 1.5),
    Row("displays", "brevant_simple_filter", "filter redesign, band boxes", "180 dB", "SimpleFilterStep/1/5:ours_ns",
        "SimpleFilterStep/1/5:budget_ns", "16 ms a step", 1),
    Row("start-up", "brevant_startup", "analyser splash painted", "defaults file",
        "StartupBesideBare/0/real_time:splash_ns", "StartupBesideBare/0/real_time:bare_ns", "bare Qt main window"),
    Row("start-up", "brevant_startup", "analyser window shown", "defaults file",
        "StartupBesideBare/0/real_time:main_ns", "StartupBesideBare/0/real_time:budget_ns", "0.4 s", 1),
    Row("start-up", "brevant_startup", "analyser splash painted", "32 slots",
        "StartupBesideBare/1/real_time:splash_ns", "StartupBesideBare/1/real_time:bare_ns", "bare Qt main window"),
    Row("start-up", "brevant_startup", "analyser window shown", "32 slots",
        "StartupBesideBare/1/real_time:main_ns", "StartupBesideBare/1/real_time:budget_ns", "bare + 1 s", 1),
]


def bench_name(ref):
    """The benchmark a reference names (without its counter)."""
    return ref.split(":")[0] if not re.search(r":[A-Za-z_]+$", ref) else ref.rsplit(":", 1)[0]


def exact_filter(names):
    return "^(" + "|".join(re.sub(r"([.^$|()\[\]{}*+?\\])", r"\\\1", n) for n in sorted(names)) + ")$"


class Progress:
    """One line rewritten in place on a terminal, plain lines every tenth otherwise."""

    def __init__(self, total):
        self.total, self.done, self.tty, self.shown = total, 0, sys.stdout.isatty(), -1
        self.lock = threading.Lock()

    def step(self, what):
        with self.lock:
            self.show(what)

    def show(self, what):
        self.done += 1
        if self.tty:
            print(f"\r\033[K[{self.done}/{self.total}] {what}", end="", flush=True)
        elif self.done * 10 // self.total != self.shown:
            self.shown = self.done * 10 // self.total
            print(f"[{self.done}/{self.total}] {what}", flush=True)

    def end(self):
        if self.tty:
            print("\r\033[K", end="", flush=True)


def run(program, names, arguments, json_path, log):
    """Runs the named benchmarks of program; returns the rows of its JSON output."""
    if not names:
        return []
    log.write(f"\n==== {os.path.basename(program)} {' '.join(arguments)}\n")
    log.flush()
    started = time.monotonic()
    child = subprocess.Popen([program, "--benchmark_filter=" + exact_filter(names), *arguments,
                              "--benchmark_out=" + json_path, "--benchmark_out_format=json"],
                             stdout=log, stderr=subprocess.STDOUT, env=BENCH_ENVIRONMENT)
    # The program's own CPU time beside its wall time (the other precision's program runs
    # meanwhile, so the resource use of all children would mix the two).
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = returncode = os.waitstatus_to_exitcode(status)
    log.write(f"==== {os.path.basename(program)}: {time.monotonic() - started:.1f} s, "
              f"CPU {usage.ru_utime + usage.ru_stime:.1f} s\n")
    if returncode != 0:
        raise SystemExit(f"{os.path.basename(program)} failed ({returncode}); see {log.name}")
    with open(json_path) as f:
        return json.load(f)["benchmarks"]


def nanoseconds(row, counter):
    """A time of one benchmark row in ns: its real time per iteration, or a counter."""
    if counter is None:
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[row["time_unit"]]
        return row["real_time"] * scale
    return row[counter] * (1e3 if counter.endswith("_us") else 1)


def samples(results, ref):
    """The repetitions' values of a reference, in ns."""
    name = bench_name(ref)
    counter = ref[len(name) + 1:] or None
    rows = [r for r in results.get(name, []) if r.get("run_type") == "iteration" and not r.get("error_occurred")]
    return [nanoseconds(r, counter) for r in rows]


def measure(build, program, log):
    """Runs one program: its headline benchmarks (in groups of the same arguments), then the
    rest; returns the rows of their JSON output."""
    out_dir = os.path.join(build, "bench_results")
    os.makedirs(out_dir, exist_ok=True)
    base = os.path.basename(program)
    area = area_of(program)
    listed = subprocess.run([program, "--benchmark_list_tests=true"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, check=True).stdout.split("\n")
    listed = [n.strip() for n in listed if n.strip()]
    wanted = {bench_name(ref) for row in HEADLINES if row.program == area
              for ref in (row.ours, row.base) if not ref.startswith("peer:")}
    missing = wanted - set(listed)
    if missing:
        raise SystemExit(f"{base} has no benchmark {', '.join(sorted(missing))} (bench/summary.py HEADLINES)")
    groups = {}
    for name in wanted:
        groups.setdefault(WARM_THEMSELVES.get(name), set()).add(name)
    rows = []
    for repetitions, names in sorted(groups.items(), key=lambda g: g[0] or 0):
        suffix = "_headline" if repetitions is None else f"_headline_{repetitions}"
        rows += run(program, names, headline_arguments(repetitions or REPETITIONS, repetitions is None),
                    os.path.join(out_dir, base + suffix + ".json"), log)
    return rows + run(program, set(listed) - wanted, REST_ARGUMENTS, os.path.join(out_dir, base + "_rest.json"), log)


def area_of(program):
    """The area of a benchmark program's path: bench_<area>_d -> <area>."""
    return os.path.basename(program)[len("bench_"):-2]


def programs(build, precisions):
    folder = os.path.join(build, "bench")
    return sorted(os.path.join(folder, f) for f in os.listdir(folder)
                  if re.fullmatch(r"bench_\w+_[ds]", f) and f[-1] in precisions
                  and os.access(os.path.join(folder, f), os.X_OK))


def show_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def cell(results, peer_times, row):
    """(ours, base, ratio, spread) of a row at one precision, or None where it did not run."""
    ours = samples(results, row.ours)
    if row.base.startswith("peer:"):
        base_ns, base_spread = peer_times[row.base[5:]]
        base = [base_ns] * len(ours)
    else:
        base, base_spread = samples(results, row.base), 0
    if not ours or len(ours) != len(base):
        return None
    ratios = [o / b for o, b in zip(ours, base)]
    median = statistics.median(ratios)
    spread = (max(ratios) - min(ratios)) / median + base_spread
    return statistics.median(ours), statistics.median(base), median, spread


def table(results, peer_times, precisions):
    names = {"d": "double", "s": "single"}
    header = ["area", "operation", "size", "baseline"]
    for p in precisions:
        header += [f"ours {names[p]}", f"base {names[p]}", "ratio"]
    header.append("goal")
    lines, flagged = [header], False
    for row in HEADLINES:
        line = [row.area, row.operation, row.size, row.base_label]
        for p in precisions:
            c = cell(results[p], peer_times[p], row)
            if c is None:
                line += ["-", "-", "-"]
                continue
            ours, base, ratio, spread = c
            mark = "*" if spread > SPREAD_MARK else ""
            flagged |= bool(mark)
            line += [show_time(ours), show_time(base), f"{ratio:.2f}{mark}"]
        line.append(f"<= {row.goal:.3g}" if row.goal else "")
        lines.append(line)
    widths = [max(len(l[i]) for l in lines) for i in range(len(header))]
    numeric = {i for i, h in enumerate(header) if i >= 4}
    out, previous_area = [], None
    for n, l in enumerate(lines):
        if n and l[0] == previous_area:
            l = [""] + l[1:]
        else:
            previous_area = l[0] if n else None
        out.append("  ".join(c.rjust(w) if i in numeric else c.ljust(w) for i, (c, w) in enumerate(zip(l, widths)))
                   .rstrip())
        if n == 0:
            out.append("-" * len(out[0]))
    return out, flagged


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    precisions = [p for p in "ds" if any(programs(build, p))]
    started = time.monotonic()
    log_path = os.path.join(build, "bench_output.txt")
    progress = Progress(len(programs(build, precisions)) + len(precisions))
    # Two programs run at a time, each taking the next of the queue (mostly an area's two
    # precisions side by side), so neither waits for the other precision's programs to end;
    # the clocked ones run one at a time beside them. Each program writes its own part of
    # the output.
    every = programs(build, precisions)
    parts = {program: f"{log_path}.{os.path.basename(program)}" for program in every}
    clocked = [p for p in every if area_of(p) in CLOCKED_AREAS]
    computing = sorted((p for p in every if p not in clocked),
                       key=lambda p: LONGEST_AREAS.index(area_of(p)) if area_of(p) in LONGEST_AREAS
                       else len(LONGEST_AREAS))
    results, failures, lock = {p: {} for p in precisions}, [], threading.Lock()

    def measure_queue(queue):
        while True:
            with lock:
                if not queue or failures:
                    return
                program = queue.pop(0)
            try:
                with open(parts[program], "w") as log:
                    rows = measure(build, program, log)
                with lock:
                    for r in rows:
                        results[program[-1]].setdefault(r["run_name"], []).append(r)
                progress.step(os.path.basename(program))
            except (SystemExit, OSError, subprocess.CalledProcessError) as e:
                with lock:
                    failures.append(str(e))

    threads = [threading.Thread(target=measure_queue, args=(queue,)) for queue in (computing, computing, clocked)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if failures:
        progress.end()
        raise SystemExit("\n".join(failures))
    with open(log_path, "w") as log:
        for part_path in sorted(parts.values()):
            if os.path.exists(part_path):
                with open(part_path) as part:
                    log.write(part.read())
                os.remove(part_path)
        peer_times = {}
        for p in precisions:
            peer_times[p] = peers.measure(p)
            log.write(f"\n==== peers ({p}), ns per call and spread of the repeats\n")
            log.writelines(f"{k} {v[0]:.1f} {v[1]:.2f}\n" for k, v in peer_times[p].items())
            progress.step(f"scipy peers ({p})")
    progress.end()
    lines, flagged = table(results, peer_times, precisions)
    print()
    print("Each ratio is our time divided by the baseline's, both measured in this run, median of "
          f"{REPETITIONS} repetitions (the recorder's capture-to-paint latencies: one run): below 1 ours is faster.")
    print("The benchmark library is the distribution's debug build (its own notice says so); our code and the "
          "benchmarks are built optimised. BLAS runs single-threaded.")
    print()
    print("\n".join(lines))
    print()
    if flagged:
        print(f"* the repetitions of this ratio spread by more than {SPREAD_MARK:.0%}: a busy machine; rerun "
              "the program alone for a firmer figure.")
    print(f"Full output of every benchmark: {log_path} (JSON: {os.path.join(build, 'bench_results')}/); "
          f"run time {time.monotonic() - started:.0f} s.")


if __name__ == "__main__":
    main()
