# The two set-up commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test bootstrap build-release build-dev bench fuzz format clean

# The game, in a window, from its splash screen.
play: bootstrap build-release
	./build/release/src/app/sumfire

test: bootstrap build-dev
	ctest --preset dev -j $(JOBS)

bootstrap:
	@bash scripts/bootstrap.sh

build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-dev:
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

bench: bootstrap
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)

fuzz: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build
