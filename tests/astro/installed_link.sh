#!/bin/sh
# Installs the build into a temporary prefix, then builds a C and (when
# gfortran is there) a Fortran caller against the installed tree only, with
# the commands the README gives.
#   installed_link.sh BUILD_DIR TEST_SRC_DIR LIBDIR CC [FC] [FLAGS]
set -eu
build=$1 src=$2 libdir=$3 cc=$4 fc=${5:-} flags=${6:-}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/photkit-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
lib=$prefix/$libdir
objs="$lib/photkit/eqgal.o $lib/photkit/galeq.o $lib/photkit/vrotation.o"
objs="$objs $lib/photkit/vsolar.o $lib/photkit/vproject.o $lib/photkit/airvac.o"

# shellcheck disable=SC2086
$cc $flags -I"$prefix/include/photkit" "$src/installed_call.c" $objs \
    -L"$lib" -lasthost -lm -o "$prefix/c_call"
"$prefix/c_call"
# The static library instead of the object modules.
# shellcheck disable=SC2086
$cc $flags -I"$prefix/include/photkit" "$src/installed_call.c" \
    -L"$lib" -lastro -lasthost -lm -o "$prefix/c_call_lib"
"$prefix/c_call_lib"
if [ -n "$fc" ]; then
    # shellcheck disable=SC2086
    $fc $flags "$src/fortran_call.f90" "$lib/photkit/eqgal.o" "$lib/photkit/airvac.o" \
        -L"$lib" -lasthost -lm -o "$prefix/f_call"
    "$prefix/f_call"
fi
