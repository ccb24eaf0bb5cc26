# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
# The fuzz build: clang, libFuzzer, ASan and UBSan; each harness runs FUZZ_SECONDS.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The Debian package builds apart, with Debian's flags and the /usr prefix.
PACKAGE_DIR ?= build-package
PACKAGE_FLAGS ?=
# The cross targets: Windows (MinGW-w64, its tests under Wine) and WebAssembly
# (Emscripten, its tests under node). LittleCMS, expat and GoogleTest are built
# for each once, into DEPS_DIR/windows and DEPS_DIR/wasm (scripts/cross-deps.sh).
WINDOWS_DIR ?= build-windows
WEB_DIR ?= build-web
# The Linux converter alone, which the page's tests and benchmark hold it
# against: no window, so neither Qt nor make test's tools.
WEB_NATIVE_DIR ?= build-web-native
DEPS_DIR ?= build-deps
CROSS_FLAGS ?= -DCMAKE_BUILD_TYPE=Release $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
WINE ?= /usr/lib/wine/wine64
# make web-serve's port on 127.0.0.1.
WEB_PORT ?= 8642

.PHONY: setup setup-fuzz setup-bench setup-package setup-screenshot configure build run test asan-test \
	differential fuzz bench screenshot package check-package clean \
	setup-windows windows-deps windows windows-test windows-zip setup-web web-deps web web-native web-test web-serve web-bench web-screenshot clean-deps

# Each target installs what it needs (scripts/setup.sh has a list for each):
# the build with its tests by default, the fuzz, bench, package and
# screenshot tools only for those targets; the cross targets have setup
# scripts of their own.
setup:
	@bash scripts/setup.sh test
setup-fuzz setup-bench setup-package setup-screenshot:
	@bash scripts/setup.sh $(@:setup-%=%)

$(BUILD_DIR)/build.ninja: | setup
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: setup $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

asan-test: setup
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPIGMORA_SANITIZE=ON -DPIGMORA_BUILD_BENCHMARKS=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# This tree's converter against the one of the commit it is measured against
# (tests/differential/run.py names it), both built for release, on every
# input the project holds in every mode: any difference in the bytes, the
# messages or the exit status fails.
differential: setup
	python3 tests/differential/run.py --jobs $(JOBS)

fuzz: setup-fuzz
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPIGMORA_FUZZ=ON -DPIGMORA_BUILD_GUI=OFF -DPIGMORA_BUILD_BENCHMARKS=OFF \
	  -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	bash tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

screenshot: setup-screenshot build
	@bash scripts/screenshot.sh $(BUILD_DIR)

$(PACKAGE_DIR)/build.ninja: | setup-package
	export DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow; \
	CXXFLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DBUILD_TESTING=OFF -DPIGMORA_BUILD_BENCHMARKS=OFF $(PACKAGE_FLAGS)

package: setup-package $(PACKAGE_DIR)/build.ninja
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack -G DEB

check-package:
	bash scripts/check-package.sh $(PACKAGE_DIR)

# The benchmarks are built once their library is there: configure again.
# Ends with the table of the goals; BENCH_QUICK=1 runs every comparison at a
# tenth of its sizes (a minute or two), ROUNDS=n sets the rounds
# (bench/common.sh; each script's own sizes in its head).
bench: setup-bench build
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	bash bench/compare.sh $(BUILD_DIR)

setup-windows:
	@bash scripts/setup-windows.sh

windows-deps: setup-windows
	@JOBS=$(JOBS) bash scripts/cross-deps.sh windows $(DEPS_DIR)

$(WINDOWS_DIR)/build.ninja: | windows-deps
	cmake -S . -B $(WINDOWS_DIR) -G Ninja $(CROSS_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_FIND_ROOT_PATH=$(abspath $(DEPS_DIR))/windows

windows: windows-deps $(WINDOWS_DIR)/build.ninja
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The programs run in a Wine prefix of the build's own (its PIGMORA_WINEPREFIX),
# set up once and kept up while ctest runs. With many starting at once, Wine
# now and then fails to start one (it ends at once and prints nothing): a
# test that fails is run once more.
windows-test: windows
	WINE=$(WINE) bash scripts/with-wine.sh $(WINDOWS_DIR)/wine \
	  ctest --test-dir $(WINDOWS_DIR) --output-on-failure -j $(JOBS) --repeat until-pass:2

# The converter's zip for Windows users; its README quotes the .exe's own
# --help, which runs under Wine.
windows-zip: windows
	WINE=$(WINE) bash scripts/with-wine.sh $(WINDOWS_DIR)/wine \
	  cmake --build $(WINDOWS_DIR) --target windows-zip
	@ls -l $(WINDOWS_DIR)/pigmora-convert-*-windows-x64.zip

setup-web:
	@bash scripts/setup-web.sh

web-deps: setup-web
	@JOBS=$(JOBS) bash scripts/cross-deps.sh wasm $(DEPS_DIR)

$(WEB_DIR)/build.ninja: | web-deps
	emcmake cmake -S . -B $(WEB_DIR) -G Ninja $(CROSS_FLAGS) -DCMAKE_FIND_ROOT_PATH=$(abspath $(DEPS_DIR))/wasm

web: web-deps $(WEB_DIR)/build.ninja
	cmake --build $(WEB_DIR) -j $(JOBS)

$(WEB_NATIVE_DIR)/build.ninja: | setup-web
	cmake -S . -B $(WEB_NATIVE_DIR) -G Ninja $(CMAKE_FLAGS) $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache) \
	  -DPIGMORA_BUILD_GUI=OFF -DPIGMORA_BUILD_BENCHMARKS=OFF -DBUILD_TESTING=OFF

web-native: $(WEB_NATIVE_DIR)/build.ninja
	cmake --build $(WEB_NATIVE_DIR) --target pigmora-convert -j $(JOBS)

# The core's tests under node, then the page in headless Chromium against
# the Linux converter on the same inputs, and the page as the installed app
# (offline, saving in place, print, axe-core, which the setup script puts in
# the build folder for the tests only). Debian's selenium is /usr/bin/python3's.
web-test: web web-native
	@bash scripts/setup-web.sh --test-tools $(WEB_DIR)/test-tools
	ctest --test-dir $(WEB_DIR) --output-on-failure -j $(JOBS)
	/usr/bin/python3 tests/web/page_test.py --site $(WEB_DIR)/site \
	  --offline $(WEB_DIR)/offline/pigmora.html --convert $(WEB_NATIVE_DIR)/cli/pigmora-convert
	/usr/bin/python3 tests/web/app_test.py --site $(WEB_DIR)/site \
	  --offline $(WEB_DIR)/offline/pigmora.html --convert $(WEB_NATIVE_DIR)/cli/pigmora-convert \
	  --axe $(WEB_DIR)/test-tools/node_modules/axe-core/axe.min.js

# The page against the Linux converter on a 100,000-row table (ROWS=n, ROUNDS=n), and its start
# beside a blank page; WEB_BENCH_BASELINE=SITE measures the last build's site beside it.
web-bench: web web-native
	/usr/bin/python3 bench/web_compare.py --rows $(or $(ROWS),100000) $(if $(ROUNDS),--rounds $(ROUNDS)) \
	  --site $(WEB_DIR)/site --convert $(WEB_NATIVE_DIR)/cli/pigmora-convert \
	  $(if $(WEB_BENCH_BASELINE),--baseline $(WEB_BENCH_BASELINE)) $(WEB_BENCH_FLAGS)

# docs/screenshot-page*.png: the page after converting the sample table, in
# its app window, after a Save, its print and on a phone.
web-screenshot: web
	@bash scripts/setup-web.sh --screenshot-tools
	/usr/bin/python3 tests/web/screenshot.py --site $(WEB_DIR)/site --docs docs

# The site on this computer only: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops).
web-serve: web
	python3 web/serve.py $(WEB_DIR)/site --port $(WEB_PORT)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(PACKAGE_DIR) $(WINDOWS_DIR) $(WEB_DIR) $(WEB_NATIVE_DIR)

# The cross libraries and their downloaded sources: minutes to make again.
clean-deps:
	rm -rf $(DEPS_DIR)
