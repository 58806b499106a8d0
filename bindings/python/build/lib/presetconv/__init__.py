"""Presets of the effects processor family converted between its models in memory, through the
converter's C API: every converted byte and every failure's text is what the native library
gives. The library is libpresetconv.so.1 as the system finds it, or the file that the
environment variable PRESETCONV_LIBRARY names."""

import ctypes
import json
import os

__all__ = ["PresetconvError", "convert", "describe", "explain", "version",
           "ARGUMENT", "REFUSED", "FILE", "PRESET", "OTHER"]

# The codes of a failure, as the C API names them.
OK = 0
ARGUMENT = 1  # a product that is none of the four, or data that is not bytes
REFUSED = 2  # the preset does not convert to the product
FILE = 16  # reading went outside the data of a message
PRESET = 32  # the bytes are not a valid preset
OTHER = 64  # converting failed, or memory ran out

_DESCRIBE_JSON = 1
_LIBRARY = "libpresetconv.so.1"


class PresetconvError(Exception):
    """A failure of the converter: the library's code and text; for bytes that stop being a
    preset at one message, place: (message from 1, the byte where it starts), else None; and
    detail: what the rule that failed needed, in the user's terms, where it says, else None."""

    def __init__(self, code, text, place=None, detail=None):
        super().__init__(text)
        self.code = code
        self.text = text
        self.place = place
        self.detail = detail


class _Error(ctypes.Structure):
    _fields_ = [("code", ctypes.c_int), ("text", ctypes.c_char_p),
                ("message", ctypes.c_int), ("offset", ctypes.c_size_t),
                ("detail", ctypes.c_char_p)]


_ErrorOut = ctypes.POINTER(ctypes.POINTER(_Error))


def _load():
    library = ctypes.CDLL(os.environ.get("PRESETCONV_LIBRARY") or _LIBRARY)
    signatures = {
        "presetconv_version": (ctypes.c_char_p, []),
        "presetconv_open": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p,
                                           ctypes.POINTER(ctypes.c_void_p), _ErrorOut]),
        "presetconv_describe": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_void_p), _ErrorOut]),
        "presetconv_convert": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int,
                                              ctypes.POINTER(ctypes.c_void_p),
                                              ctypes.POINTER(ctypes.c_size_t), _ErrorOut]),
        "presetconv_explain": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int,
                                              ctypes.POINTER(ctypes.c_void_p), _ErrorOut]),
        "presetconv_free": (None, [ctypes.c_void_p]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    return library


_library = _load()


def _check(code, error):
    """Raises the failure a call gave, its error freed."""
    if code == OK:
        return
    if not error:
        raise PresetconvError(code, "the converter failed with code %d" % code)
    record = error.contents
    text = record.text.decode("utf-8", "replace")
    place = (record.message, record.offset) if record.message else None
    detail = record.detail.decode("utf-8", "replace") if record.detail else None
    _library.presetconv_free(error)
    raise PresetconvError(code, text, place, detail)


def _take_text(address):
    text = ctypes.string_at(address.value).decode("utf-8", "replace")
    _library.presetconv_free(address)
    return text


def _with_preset(data, name, work):
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError("a preset is given as bytes, not %s" % type(data).__name__)
    data = bytes(data)
    preset = ctypes.c_void_p()
    error = ctypes.POINTER(_Error)()
    code = _library.presetconv_open(data, len(data), name.encode("utf-8"),
                                    ctypes.byref(preset), ctypes.byref(error))
    _check(code, error)
    try:
        return work(preset)
    finally:
        _library.presetconv_free(preset)


def _product(product):
    if isinstance(product, bool) or not isinstance(product, int):
        raise TypeError("a product is a number such as 0x57, not %r" % (product,))
    return product


def convert(data, product, name=""):
    """The preset converted to product (0x56, 0x57, 0x58 or 0x5A), as the bytes of a preset
    file."""
    product = _product(product)

    def work(preset):
        address = ctypes.c_void_p()
        size = ctypes.c_size_t()
        error = ctypes.POINTER(_Error)()
        _check(_library.presetconv_convert(preset, product, ctypes.byref(address),
                                           ctypes.byref(size), ctypes.byref(error)), error)
        converted = ctypes.string_at(address.value, size.value)
        _library.presetconv_free(address)
        return converted

    return _with_preset(data, name, work)


def describe(data, name=""):
    """What the preset holds, as the document `presetconv info --json` gives for one file."""

    def work(preset):
        text = ctypes.c_void_p()
        error = ctypes.POINTER(_Error)()
        _check(_library.presetconv_describe(preset, _DESCRIBE_JSON, ctypes.byref(text),
                                            ctypes.byref(error)), error)
        return json.loads(_take_text(text))

    return _with_preset(data, name, work)


def explain(data, product, name=""):
    """What converting the preset to product changes, as `presetconv explain` tells it."""
    product = _product(product)

    def work(preset):
        text = ctypes.c_void_p()
        error = ctypes.POINTER(_Error)()
        _check(_library.presetconv_explain(preset, product, ctypes.byref(text),
                                           ctypes.byref(error)), error)
        return _take_text(text)

    return _with_preset(data, name, work)


def version():
    """The converter's version, "1.0.0"."""
    return _library.presetconv_version().decode("ascii")
