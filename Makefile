# Two commands for a newcomer: `make run` and `make test`.
# Both install what is missing (each its own set), configure and build first.

BUILD := build
JOBS  ?= $(shell nproc)

# A second checkout of the same commit in another folder reuses this one's objects.
export CCACHE_BASEDIR   := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: all deps configure build run test bench campagne format clean

all: build

# make run installs what building and running need; the tests, benches, campaigns and the
# formatter also get what only they use (an sshd, Xvfb, a PulseAudio daemon…), never enabled.
ifneq ($(filter test bench campagne format,$(MAKECMDGOALS)),)
DEPS_SET := --tests
endif

deps:
	@scripts/install-deps $(DEPS_SET)

$(BUILD)/build.ninja: CMakeLists.txt CMakePresets.json | deps
	@cmake --preset default >/dev/null

configure: deps $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "Pas d'écran : Wexmoor démarre hors écran (QT_QPA_PLATFORM=offscreen)."; \
	  export QT_QPA_PLATFORM=offscreen; \
	fi; \
	scripts/install-desktop-entry "$(CURDIR)/$(BUILD)/bin/wexmoor" >/dev/null 2>&1 || true; \
	if [ "$$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi; \
	exec $(BUILD)/bin/wexmoor

# Journeys mostly wait on their cockpit: one cockpit more than jobs (the "cockpits" resource the
# journeys take), and as many unit tests as jobs beside them. With a cockpit a job, the journeys
# outlast the unit tests by a third of the run, two at a time with half of two cores idle.
test: build
	@cd $(BUILD) && printf '{"version":{"major":1,"minor":0},"local":[{"cockpits":[{"id":"0","slots":%d}]}]}\n' $$(( $(JOBS) + 1 )) > cockpits.json && \
	  ctest --output-on-failure -j $$(( 2 * $(JOBS) + 1 )) --resource-spec-file cockpits.json

# Every bench, whatever the one before gave, then the list of those whose goal is not met.
bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benches
	@bench/commun/tous.sh $(BUILD)

campagne: build
	@scripts/campagne $(BUILD)

format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
