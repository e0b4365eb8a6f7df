# The voice campaign reads WAV files (libsndfile) and resamples them to 24 kHz (libsamplerate).
# Their headers sit in /usr/include: only the libraries are added, so the include flags that
# sndfile's pkg-config file brings (opus) do not reach every file of the core.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WX_SNDFILE REQUIRED sndfile)
pkg_check_modules(WX_SAMPLERATE REQUIRED samplerate)
target_link_libraries(wexmoor-core PUBLIC ${WX_SNDFILE_LINK_LIBRARIES} ${WX_SAMPLERATE_LINK_LIBRARIES})
