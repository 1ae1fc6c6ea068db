# A thin wrapper around CMake. `make` builds everything into build/ (programs in build/bin/);
# `make run` and `make test` first install the Debian packages that are missing.
BUILD ?= build
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DPANEL_WERROR=ON
endif
ARGS ?=

.PHONY: all build run test deps bench clean

all: build

deps:
	@tools/install-deps.sh

# Ninja when it is there (make deps installs it); a build folder made with another generator
# is made anew.
build:
	@gen=$$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles"); \
	if [ -f $(BUILD)/CMakeCache.txt ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=$$gen" $(BUILD)/CMakeCache.txt; then \
	  rm -rf $(BUILD); fi; \
	echo cmake -S . -B $(BUILD) -G "$$gen" $(CMAKE_FLAGS); \
	cmake -S . -B $(BUILD) -G "$$gen" $(CMAKE_FLAGS)
	cmake --build $(BUILD) --parallel

run: deps build
	$(BUILD)/bin/panel480 $(ARGS)

test: deps build
	ctest --test-dir $(BUILD) --output-on-failure --parallel $$(nproc)

bench: deps build
	bench/report.sh $(BUILD)
	bench/whole_run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
