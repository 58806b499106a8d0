"""Presets of the effects processor family converted between its models in memory, through the
converter's C API: every converted byte and every failure's text is what the native library
gives.

The library is the file that the environment variable PRESETCONV_LIBRARY names; else the one
beside this module (a platform wheel carries it); else libpresetconv as the system finds it. It
is loaded on the first call, which says what to install when there is none."""

import ctypes
import ctypes.util
import enum
import json
import os
import sys
import threading
from typing import Iterable, List, Mapping, Optional, Tuple, Union

if sys.version_info >= (3, 11):
    from typing import Literal, NotRequired, TypedDict
else:  # older interpreters
    from typing import Literal, TypedDict

    from typing_extensions import NotRequired

__version__ = "1.0.0"

__all__ = ["PresetconvError", "RefusedError", "InvalidPresetError", "ArgumentError",
           "LibraryNotFoundError", "Code", "convert", "converts", "describe", "explain",
           "explanation", "name_kind", "passed_over", "picture", "plan", "products", "version",
           "ARGUMENT", "REFUSED", "FILE", "PRESET", "OTHER", "LARGEST_PRESET", "RECORD_NAME", "Conversion",
           "Explanation", "Link", "ModifierAfter", "ModifierBefore", "Modifier", "ModuleAfter",
           "ModuleBefore", "Module", "Param", "Plan", "PlanEntry", "PlanOutput", "PlanPreset",
           "PresetDescription", "ProductId", "ProductRow", "Refusal"]


# The documents the converter gives, as typed dictionaries: describe's (the document `presetconv
# info --json` gives for one file), explanation's (the explanation `presetconv explain --json`
# gives for one conversion), the product table's rows and the plan's entries.


class ProductId(TypedDict):
    id: int
    hex: str
    extension: Optional[Literal[".vxa", ".vxb", ".vxc", ".vxd"]]


class Param(TypedDict):
    value: int
    width: int  # 0 for the one-byte short form, 1 to 4 for that many value bytes


class Module(TypedDict):
    index: int
    type: int
    type_char: Optional[str]
    effect: int
    position: int
    params: List[Param]


class Link(TypedDict):
    index: int
    assigned: bool
    module: Optional[int]
    param: int
    value1: Param
    value2: Param


class Modifier(TypedDict):
    index: int
    kind: int
    params: List[Param]
    links: List[Link]


class Refusal(TypedDict):
    element: Optional[Literal["module", "modifier"]]
    index: Optional[int]
    link: Optional[int]
    text: str


class Conversion(TypedDict):
    product: ProductId
    converts: bool
    refused_by: Optional[Refusal]
    error: Optional[str]


class PresetDescription(TypedDict):
    file: str
    name: str
    product: ProductId
    device_id: int
    block_sizes: List[int]
    modules: List[Module]
    modifiers: List[Modifier]
    conversions: List[Conversion]  # 0x56, 0x57, 0x58, 0x5A in turn


class BeforeAfter(TypedDict):
    before: int
    after: int


class Fate(TypedDict):
    kind: Literal["kept", "moved", "removed", "merged", "split"]
    to: List[int]  # where it stays, then the modules split from it; none when removed


class ModuleBefore(Module):
    fate: Fate


# "from" is a keyword: these are read as origin["from"].
ModuleOrigin = TypedDict("ModuleOrigin", {
    "kind": Literal["kept", "moved", "merged", "split", "inserted"],
    "from": List[int],  # the one it is, then those merged into it; the one it was split from
    "basis": Optional[int]})  # the module its parameters are compared with; None when inserted


class ParamChange(TypedDict):
    change: Literal["moved", "changed", "dropped", "added", "shifted"]
    before: Optional[int]
    after: Optional[int]


class ModuleChanges(TypedDict):
    type: Optional[BeforeAfter]
    effect: Optional[BeforeAfter]
    params: List[ParamChange]


class ModuleAfter(Module):
    origin: ModuleOrigin
    changes: Optional[ModuleChanges]  # None for an inserted module


class ModifierFate(TypedDict):
    kind: Literal["kept", "moved", "removed"]
    to: List[int]
    why: Optional[str]


class ModifierBefore(Modifier):
    fate: ModifierFate


class LinkWas(TypedDict):
    module: Optional[int]
    param: int


class LinkChange(TypedDict):
    index: int
    change: Literal["same", "re-pointed", "cut", "unassigned", "new"]
    was: Optional[LinkWas]
    why: Optional[str]  # for a cut link, what it reached that does not survive


ModifierOrigin = TypedDict("ModifierOrigin", {"kind": Literal["kept", "moved", "added"],
                                              "from": List[int]})


class ModifierAfter(Modifier):
    origin: ModifierOrigin
    link_changes: List[LinkChange]


class Chain(TypedDict):
    before: List[ModuleBefore]
    after: List[ModuleAfter]


class Modifiers(TypedDict):
    before: List[ModifierBefore]
    after: List[ModifierAfter]


class BlockByte(TypedDict):
    block: int
    byte: int
    before: int
    after: int


class Blocks(TypedDict):
    sizes_before: List[int]
    sizes_after: List[int]
    bytes: List[BlockByte]


Explanation = TypedDict("Explanation", {
    "name": str, "from": ProductId, "to": ProductId, "modules": Chain, "modifiers": Modifiers,
    "blocks": Blocks})


class ProductRow(TypedDict):
    product: int
    extension: str
    text: str


class PlanPreset(TypedDict):
    name: str
    product: int
    modules: int
    modifiers: int
    warning: NotRequired[str]


class PlanOutput(TypedDict):
    path: str
    product: int
    status: Literal["written", "skipped", "failed"]
    text: str
    line: str
    updated: NotRequired[bool]  # written over the tool's own output of a source changed since


class PlanEntry(TypedDict):
    path: str
    error: NotRequired[str]
    preset: NotRequired[PlanPreset]
    outputs: NotRequired[List[PlanOutput]]


class Code(enum.IntEnum):
    """The codes of a failure, as the C API names them."""

    OK = 0
    ARGUMENT = 1  # a product that is none of the four, or data that is not bytes
    REFUSED = 2  # the rules do not convert the preset to the product
    FILE = 16  # reading went outside the data of a message
    PRESET = 32  # the bytes are not a valid preset, or more than any preset holds
    OTHER = 64  # the converted copy cannot be made or written, or memory ran out


ARGUMENT = Code.ARGUMENT
REFUSED = Code.REFUSED
FILE = Code.FILE
PRESET = Code.PRESET
OTHER = Code.OTHER

# The most bytes a preset can have, as the C API's PRESETCONV_LARGEST_PRESET: nine messages of
# at most 2,147,483,647 bytes. More are refused without a byte read.
LARGEST_PRESET = 19327352823

# The file in which `presetconv convert` keeps the record of the outputs it wrote into a folder,
# as the C API's PRESETCONV_RECORD_NAME.
RECORD_NAME = ".presetconv-record"

BytesLike = Union[bytes, bytearray, memoryview]


class PresetconvError(Exception):
    """A failure of the converter: the library's code and text; for bytes that stop being a
    preset at one message, place: (message from 1, the byte where it starts), else None;
    detail: what the rule that failed needed, in the user's terms, where it says, else None;
    and told: the failure in the words presetconv shows its user, without the file's name in
    front (None for an argument error)."""

    def __init__(self, code: int, text: str, place: Optional[Tuple[int, int]] = None,
                 detail: Optional[str] = None, told: Optional[str] = None) -> None:
        super().__init__(text)
        self.code = Code(code) if code in Code._value2member_map_ else code
        self.text = text
        self.place = place
        self.detail = detail
        self.told = told


class RefusedError(PresetconvError):
    """The rules do not convert the preset to the product (REFUSED): the text names the module
    or modifier that refuses."""


class InvalidPresetError(PresetconvError, ValueError):
    """The bytes are not a preset (FILE or PRESET)."""


class ArgumentError(PresetconvError, ValueError):
    """A value the converter does not take (ARGUMENT): a product that is none of the four."""


class LibraryNotFoundError(OSError):
    """There is no converter library to load."""


_ERRORS = {Code.REFUSED: RefusedError, Code.FILE: InvalidPresetError,
           Code.PRESET: InvalidPresetError, Code.ARGUMENT: ArgumentError}

_DESCRIBE_JSON = 1
_EXPLAIN_JSON = 1
_EXPLAIN_SVG = 2
_PRODUCTS_FOR_ALL = "all"
if sys.platform == "win32":
    _NAMES = ["presetconv.dll"]
elif sys.platform == "darwin":
    _NAMES = ["libpresetconv.1.dylib"]
else:
    _NAMES = ["libpresetconv.so.1"]
_C_INT_RANGE = range(-(2 ** 31), 2 ** 31)


class _Error(ctypes.Structure):
    _fields_ = [("code", ctypes.c_int), ("text", ctypes.c_char_p),
                ("message", ctypes.c_int), ("offset", ctypes.c_size_t),
                ("detail", ctypes.c_char_p), ("told", ctypes.c_char_p)]


class _ProductRow(ctypes.Structure):
    _fields_ = [("product", ctypes.c_int), ("extension", ctypes.c_char_p),
                ("text", ctypes.c_char_p)]


_ErrorOut = ctypes.POINTER(ctypes.POINTER(_Error))
_Out = ctypes.POINTER(ctypes.c_void_p)
_SIGNATURES = {
    "presetconv_version": (ctypes.c_char_p, []),
    "presetconv_products": (ctypes.POINTER(_ProductRow), [ctypes.POINTER(ctypes.c_size_t)]),
    "presetconv_open": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p, _Out,
                                       _ErrorOut]),
    "presetconv_describe": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int, _Out, _ErrorOut]),
    "presetconv_converts": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int, _ErrorOut]),
    "presetconv_convert": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int, _Out,
                                          ctypes.POINTER(ctypes.c_size_t), _ErrorOut]),
    "presetconv_explain": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int, _Out, _ErrorOut]),
    "presetconv_explain_as": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, _Out,
                                             _ErrorOut]),
    "presetconv_plan_new": (ctypes.c_int, [_Out, _ErrorOut]),
    "presetconv_plan_add": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p,
                                           ctypes.c_size_t, ctypes.c_char_p, _ErrorOut]),
    "presetconv_plan_exists": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, _ErrorOut]),
    "presetconv_plan_exists_with": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p,
                                                   ctypes.c_void_p, ctypes.c_size_t, _ErrorOut]),
    "presetconv_plan_record": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p,
                                              ctypes.c_size_t, _Out, _ErrorOut]),
    "presetconv_plan_decide": (ctypes.c_int, [ctypes.c_void_p, _Out, _ErrorOut]),
    "presetconv_name_kind": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int), _ErrorOut]),
    "presetconv_passed_over": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, _Out, _ErrorOut]),
    "presetconv_free": (None, [ctypes.c_void_p]),
}

_library = None
_loading = threading.Lock()


def _candidates() -> List[str]:
    named = os.environ.get("PRESETCONV_LIBRARY")
    if named:
        return [named]
    beside = [os.path.join(os.path.dirname(os.path.abspath(__file__)), name) for name in _NAMES]
    found = ctypes.util.find_library("presetconv")
    return [path for path in beside if os.path.exists(path)] + _NAMES + ([found] if found else [])


def _lib() -> ctypes.CDLL:
    """The library, loaded on the first call."""
    global _library
    with _loading:
        if _library is None:
            named = os.environ.get("PRESETCONV_LIBRARY")
            failures = []
            for candidate in _candidates():
                try:
                    library = ctypes.CDLL(candidate)
                    break
                except OSError as error:
                    failures.append(str(error))
            else:
                where = ("the file PRESETCONV_LIBRARY names, %s, cannot be loaded" % named
                         if named else "%s was found neither beside the module nor on the system"
                         % _NAMES[0])
                raise LibraryNotFoundError(
                    "the converter's library: %s (%s); install the C API's library "
                    "(libpresetconv1 on Debian), or a platform wheel of presetconv, which "
                    "carries it, or name its file in PRESETCONV_LIBRARY"
                    % (where, "; ".join(failures)))
            for name, (result, arguments) in _SIGNATURES.items():
                function = getattr(library, name)
                function.restype = result
                function.argtypes = arguments
            _library = library
    return _library


def _decode(text: Optional[bytes]) -> Optional[str]:
    return text.decode("utf-8", "replace") if text is not None else None


def _check(code: int, error) -> None:
    """Raises the failure a call gave, its error freed."""
    if code == Code.OK:
        return
    kind = _ERRORS.get(code, PresetconvError)
    if not error:
        raise kind(code, "the converter failed with code %d" % code)
    record = error.contents
    failure = kind(code, _decode(record.text),
                   (record.message, record.offset) if record.message else None,
                   _decode(record.detail), _decode(record.told))
    _lib().presetconv_free(error)
    raise failure


def _take_text(address: ctypes.c_void_p) -> str:
    text = ctypes.string_at(address.value).decode("utf-8", "replace")
    _lib().presetconv_free(address)
    return text


class _Bytes:
    """The bytes of a bytes-like object as the C API takes them, without a copy where they lie in
    one piece (bytes, or any writable buffer)."""

    def __init__(self, data: BytesLike) -> None:
        try:
            view = memoryview(data)
        except TypeError:
            raise TypeError("a preset is given as bytes, a bytearray, a memoryview or another "
                            "bytes-like object, not %s" % type(data).__name__) from None
        if not view.c_contiguous:
            view = memoryview(view.tobytes())
        self.view = view.cast("B") if view.format != "B" or view.ndim != 1 else view
        self.size = self.view.nbytes
        self.keep = None
        if self.size == 0:
            self.pointer = None
        elif self.view.readonly:
            # ctypes passes bytes as a pointer to their own storage; any other read-only buffer
            # is copied into bytes first.
            whole = isinstance(self.view.obj, bytes) and len(self.view.obj) == self.size
            self.keep = self.view.obj if whole else self.view.tobytes()
            self.pointer = self.keep
        else:
            # The address alone, so that nothing holds the buffer once keep goes.
            self.keep = (ctypes.c_char * self.size).from_buffer(self.view)
            self.pointer = ctypes.c_void_p(ctypes.addressof(self.keep))

    def release(self) -> None:
        """Lets the object go, once the C API has read it: it keeps no byte."""
        self.pointer = None
        self.keep = None
        self.view.release()


def _product(product: int) -> int:
    if isinstance(product, bool) or not isinstance(product, int):
        raise TypeError("a product is a number such as 0x57, not %r" % (product,))
    if product not in _C_INT_RANGE:
        known = ", ".join("0x%02X" % row["product"] for row in products())
        raise ArgumentError(Code.ARGUMENT,
                            "%d is not a product of the family (%s)" % (product, known))
    return product


def _with_preset(data: BytesLike, name: str, work):
    given = _Bytes(data)
    library = _lib()
    preset = ctypes.c_void_p()
    error = ctypes.POINTER(_Error)()
    try:
        code = library.presetconv_open(given.pointer, given.size, name.encode("utf-8"),
                                       ctypes.byref(preset), ctypes.byref(error))
    finally:
        given.release()
    _check(code, error)
    try:
        return work(library, preset)
    finally:
        library.presetconv_free(preset)


def convert(data: BytesLike, product: int, name: str = "") -> bytes:
    """The preset converted to product (0x56, 0x57, 0x58 or 0x5A), as the bytes of a preset
    file. name stands for the file in texts."""
    product = _product(product)

    def work(library, preset):
        address = ctypes.c_void_p()
        size = ctypes.c_size_t()
        error = ctypes.POINTER(_Error)()
        _check(library.presetconv_convert(preset, product, ctypes.byref(address),
                                          ctypes.byref(size), ctypes.byref(error)), error)
        converted = ctypes.string_at(address.value, size.value)
        library.presetconv_free(address)
        return converted

    return _with_preset(data, name, work)


def converts(data: BytesLike, product: int, name: str = "") -> bool:
    """Whether convert(data, product) succeeds: False where it raises RefusedError, or the
    failure of a copy that cannot be made or written. Bytes that are not a preset raise."""
    product = _product(product)

    def work(library, preset):
        error = ctypes.POINTER(_Error)()
        code = library.presetconv_converts(preset, product, ctypes.byref(error))
        if code in (Code.REFUSED, Code.OTHER):
            library.presetconv_free(error)
            return False
        _check(code, error)
        return True

    return _with_preset(data, name, work)


def describe(data: BytesLike, name: str = "") -> PresetDescription:
    """What the preset holds, as the document `presetconv info --json` gives for one file."""

    def work(library, preset):
        text = ctypes.c_void_p()
        error = ctypes.POINTER(_Error)()
        _check(library.presetconv_describe(preset, _DESCRIBE_JSON, ctypes.byref(text),
                                           ctypes.byref(error)), error)
        return json.loads(_take_text(text))

    return _with_preset(data, name, work)


def explain(data: BytesLike, product: int, name: str = "") -> str:
    """What converting the preset to product changes, as `presetconv explain` tells it."""
    product = _product(product)

    def work(library, preset):
        text = ctypes.c_void_p()
        error = ctypes.POINTER(_Error)()
        _check(library.presetconv_explain(preset, product, ctypes.byref(text),
                                          ctypes.byref(error)), error)
        return _take_text(text)

    return _with_preset(data, name, work)


def _explained_as(data: BytesLike, product: int, name: str, form: int) -> str:
    product = _product(product)

    def work(library, preset):
        text = ctypes.c_void_p()
        error = ctypes.POINTER(_Error)()
        _check(library.presetconv_explain_as(preset, product, form, ctypes.byref(text),
                                             ctypes.byref(error)), error)
        return _take_text(text)

    return _with_preset(data, name, work)


def explanation(data: BytesLike, product: int, name: str = "") -> Explanation:
    """What converting the preset to product changes, as the document `presetconv explain
    --json` gives as the conversion's explanation: each source module's fate, where each module
    after comes from and what changed in it, each link before and after."""
    return json.loads(_explained_as(data, product, name, _EXPLAIN_JSON))


def picture(data: BytesLike, product: int, name: str = "") -> str:
    """The picture of what converting the preset to product changes: the SVG text `presetconv
    explain --svg` writes, byte for byte (names from the preset are text in it, never
    markup)."""
    return _explained_as(data, product, name, _EXPLAIN_SVG)


class Plan(list):
    """A plan's entries, one per preset in order, and in problems the lines the tool reports of
    the records it could not use, which were taken for none."""

    def __init__(self, entries: List[PlanEntry], problems: List[str]):
        super().__init__(entries)
        self.problems = problems


def plan(presets: Iterable[Union[Tuple[str, BytesLike], Tuple[str, BytesLike, str]]],
         exists: Iterable[Union[str, Tuple[str, BytesLike]]] = (),
         records: Optional[Mapping[str, Optional[BytesLike]]] = None) -> Plan:
    """The plan of a run over presets, as `presetconv convert` decides it for the same files in a
    folder tree: presets are (name, data) or (name, data, products), in the order the run takes
    them, converted to the products `presetconv convert --to` takes ("all", the default, or
    "vxb,0x58"); exists names the other files that are there, each a name or (name, data) with
    its bytes. Names are compared as given, folders parted by '/'. records maps a folder ("pads"
    for "pads/Pad.vxc", "" for names without a folder) to the bytes of its .presetconv-record,
    or None for a folder without one: given them, the plan decides as the tool does by its
    records (its copies no sources, an output whose source changed updated, a file it did not
    make, or one given without its bytes, never replaced). One entry per preset, in order:
    {"path", "error"} for one that cannot be read, else {"path", "preset", "outputs"}."""
    library = _lib()
    handle = ctypes.c_void_p()
    error = ctypes.POINTER(_Error)()
    _check(library.presetconv_plan_new(ctypes.byref(handle), ctypes.byref(error)), error)
    try:
        problems = []
        for folder, record in (records or {}).items():
            if not isinstance(folder, str):
                raise TypeError("a record's folder is a str")
            given = _Bytes(record) if record is not None else None
            problem = ctypes.c_void_p()
            try:
                # An empty record is a file there, damaged; only None is no file.
                pointer = (given.pointer or b"") if given else None
                code = library.presetconv_plan_record(
                    handle, folder.encode("utf-8"), pointer, given.size if given else 0,
                    ctypes.byref(problem), ctypes.byref(error))
            finally:
                if given:
                    given.release()
            _check(code, error)
            if problem.value:
                problems.append(_take_text(problem))
        for entry in presets:
            name, data = entry[0], entry[1]
            targets = entry[2] if len(entry) > 2 else _PRODUCTS_FOR_ALL
            if not isinstance(name, str) or not isinstance(targets, str):
                raise TypeError("a preset of a plan is (name, data) or (name, data, products)")
            given = _Bytes(data)
            try:
                code = library.presetconv_plan_add(handle, name.encode("utf-8"), given.pointer,
                                                   given.size, targets.encode("utf-8"),
                                                   ctypes.byref(error))
            finally:
                given.release()
            _check(code, error)
        for there in exists:
            if isinstance(there, str):
                _check(library.presetconv_plan_exists(handle, there.encode("utf-8"),
                                                      ctypes.byref(error)), error)
                continue
            name, data = there
            if not isinstance(name, str):
                raise TypeError("a file there is a name or (name, data)")
            given = _Bytes(data)
            try:
                code = library.presetconv_plan_exists_with(handle, name.encode("utf-8"),
                                                           given.pointer, given.size,
                                                           ctypes.byref(error))
            finally:
                given.release()
            _check(code, error)
        text = ctypes.c_void_p()
        _check(library.presetconv_plan_decide(handle, ctypes.byref(text), ctypes.byref(error)),
               error)
        return Plan(json.loads(_take_text(text)), problems)
    finally:
        library.presetconv_free(handle)


_NAME_KINDS = ("other", "preset", "mac-metadata")


def name_kind(name: str, folder: bool = False) -> str:
    """What the file of that name, or with folder the folder, without the folders it is in, is to
    a library, as `presetconv convert` takes a folder's files: "preset", "mac-metadata" (what
    macOS leaves beside what it copies: an AppleDouble file of a preset's name, a folder __MACOSX;
    passed over with one note, passed_over) or "other" (passed over without a word)."""
    if not isinstance(name, str):
        raise TypeError("a name is a str")
    kind = ctypes.c_int()
    error = ctypes.POINTER(_Error)()
    _check(_lib().presetconv_name_kind(name.encode("utf-8"), 1 if folder else 0,
                                       ctypes.byref(kind), ctypes.byref(error)), error)
    return _NAME_KINDS[kind.value]


def passed_over(files: int, folders: int) -> str:
    """The note `presetconv convert` gives of the files and folders macOS left that were passed
    over; "" for none."""
    for count in (files, folders):
        if isinstance(count, bool) or not isinstance(count, int):
            raise TypeError("a count is an int")
        if not 0 <= count < 2 ** 31:
            raise ArgumentError(Code.ARGUMENT, "a count is a whole number from 0, not %d" % count)
    text = ctypes.c_void_p()
    error = ctypes.POINTER(_Error)()
    _check(_lib().presetconv_passed_over(files, folders, ctypes.byref(text), ctypes.byref(error)),
           error)
    return _take_text(text)


def products() -> List[ProductRow]:
    """The products of the family, 0x56 first: {"product": 0x57, "extension": ".vxb", "text":
    "0x57 (.vxb)"}."""
    count = ctypes.c_size_t()
    rows = _lib().presetconv_products(ctypes.byref(count))
    if not rows:
        raise PresetconvError(Code.OTHER, "the converter has no memory for its product table")
    return [{"product": rows[i].product, "extension": _decode(rows[i].extension),
             "text": _decode(rows[i].text)} for i in range(count.value)]


def version() -> str:
    """The converter's version, "1.0.0"."""
    return _lib().presetconv_version().decode("ascii")
