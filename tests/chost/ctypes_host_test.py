"""A Python host of the C interface through ctypes, with nothing but the
standard library: stamp, sign, cancel, query and ask for information through
the sandbox, and read a loopback server's error list.

  ctypes_host_test.py LIBRARY SANDBOX_BINARY FIXTURES_DIR"""

import ctypes
import os
import sys
import unittest

import hostenv

C = ctypes.c_char_p
I32 = ctypes.c_int32
U32 = ctypes.c_uint32


class Context(ctypes.Structure):
    _fields_ = [("struct_size", U32), ("service_url", C), ("reserved", I32),
                ("proxy_host", C), ("proxy_user", C), ("proxy_password", C),
                ("proxy_port", I32)]


_HEAD = [("struct_size", U32), ("token", C), ("version", C), ("rfc", C), ("producto", C),
         ("version_producto", C), ("tipo_producto", C)]


class StampingRequest(ctypes.Structure):
    _fields_ = _HEAD + [("document_type", I32), ("xml_string", C)]


class InformationRequest(ctypes.Structure):
    _fields_ = _HEAD + [("data_type", I32), ("service_version", C),
                        ("rfcs", ctypes.POINTER(C)), ("rfc_count", U32), ("date", C),
                        ("moneda", C), ("codigo_postal", C)]


class SignRequest(ctypes.Structure):
    _fields_ = [("struct_size", U32),
                ("signer_data_1", ctypes.c_char_p), ("signer_data_1_size", U32),
                ("signer_data_2", ctypes.c_char_p), ("signer_data_2_size", U32),
                ("signer_text", C), ("uuids", ctypes.POINTER(C)), ("uuid_count", U32),
                ("rfc", C), ("fecha", C), ("document_type", I32), ("motivo", C),
                ("folio_sustitucion", C), ("accept", I32), ("rfc_pac", C)]


CFDI_4_0, CFDI_CANCELACION, CONSULTA = 6, 7, 3
DATA_RFC, DATA_EXCHANGE_RATE = 1, 2
SUCCESS, FAIL = 2, 3
TFD_1_1, ACUSE_CANCELACION = 7, 1


class Library:
    """The library's functions, typed, and the result object read into Python."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        result_pointer = ctypes.POINTER(ctypes.c_void_p)
        for name, arguments in [("cfdi33_stamp_cfdi", [ctypes.POINTER(Context),
                                                       ctypes.POINTER(StampingRequest)]),
                                ("cfdi33_cancel_cfdi", [ctypes.POINTER(Context),
                                                        ctypes.POINTER(StampingRequest)]),
                                ("cfdi33_get_information", [ctypes.POINTER(Context),
                                                            ctypes.POINTER(InformationRequest)]),
                                ("cfdi33_sign_file", [ctypes.POINTER(SignRequest)])]:
            function = getattr(self.lib, name)
            function.argtypes = arguments + [result_pointer]
            function.restype = I32
        self.lib.cfdi33_result_free.argtypes = [ctypes.c_void_p]
        self.lib.cfdi33_result_free.restype = None
        self.lib.cfdi33_result_exchange_rate_monto.argtypes = [ctypes.c_void_p]
        self.lib.cfdi33_result_exchange_rate_monto.restype = ctypes.c_double

    def _text(self, name, result, *index):
        function = getattr(self.lib, "cfdi33_result_" + name)
        function.argtypes = [ctypes.c_void_p] + [U32] * len(index)
        function.restype = C
        return function(result, *index).decode()

    def _number(self, name, result, *index, unsigned=False):
        function = getattr(self.lib, "cfdi33_result_" + name)
        function.argtypes = [ctypes.c_void_p] + [U32] * len(index)
        function.restype = U32 if unsigned else I32
        return function(result, *index)

    def call(self, name, *requests):
        """Runs an operation and returns its status and the result read into a dict."""
        handle = ctypes.c_void_p()
        status = getattr(self.lib, name)(*[ctypes.byref(r) for r in requests],
                                         ctypes.byref(handle))
        try:
            return status, self._read(handle)
        finally:
            self.lib.cfdi33_result_free(handle)

    def _read(self, r):
        count = lambda name: self._number(name + "_count", r, unsigned=True)  # noqa: E731
        return {
            "code": self._number("status_code", r),
            "message": self._text("status_message", r),
            "type": self._number("type", r),
            "errors": [(self._text("error_code", r, i), self._text("error_message", r, i),
                        self._text("error_detail", r, i)) for i in range(count("error"))],
            "kind": self._number("response_kind", r),
            "stamp": {field: self._text("stamp_" + field, r) for field in
                      ("version", "uuid", "fecha_timbrado", "rfc_prov_certif", "sello_cfd",
                       "no_certificado_sat", "sello_sat", "leyenda")},
            "responses": [(self._text("response_type", r, i), self._text("response_value", r, i))
                          for i in range(count("response"))],
            "saldo": self._text("informacion_saldo", r),
            "rfcs": [(self._text("rfc_rfc", r, i), self._number("rfc_estatus_registro", r, i),
                      self._text("rfc_sncf", r, i), self._text("rfc_subcontratacion", r, i))
                     for i in range(count("rfc"))],
            "moneda": self._text("exchange_rate_moneda", r),
            "monto": self.lib.cfdi33_result_exchange_rate_monto(r),
            "date": self._text("date", r),
            "signed_xml": self._text("signed_xml", r),
        }


def texts(*values):
    array = (C * len(values))(*[v.encode() for v in values])
    return array, len(values)


class PythonHost(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lib = Library(LIBRARY)
        cls.sandbox = hostenv.Sandbox(SANDBOX)
        cls.loopback = hostenv.Loopback()
        cls.context = Context(ctypes.sizeof(Context), cls.sandbox.url.encode())
        with open(os.path.join(FIXTURES, "cfdi", "cfdi40-sealed-unstamped-EKU9003173C9.xml"),
                  "rb") as document:
            cls.document = document.read()

    @classmethod
    def tearDownClass(cls):
        cls.loopback.close()
        cls.sandbox.close()

    def request(self, document_type, xml, token=hostenv.TOKEN):
        return StampingRequest(ctypes.sizeof(StampingRequest), token.encode(), b"", b"EKU9003173C9",
                               b"cfdi33", b"1", b"python-host", document_type, xml)

    def sign(self, uuid, fecha):
        csd = os.path.join(FIXTURES, "csd", "EKU9003173C9_30001000000500003416")
        with open(csd + ".cer", "rb") as f:
            certificate = f.read()
        with open(csd + ".key", "rb") as f:
            key = f.read()
        with open(os.path.join(FIXTURES, "csd", "password.txt"), "rb") as f:
            password = f.read()
        uuids, uuid_count = texts(uuid)
        request = SignRequest(ctypes.sizeof(SignRequest), certificate, len(certificate), key,
                              len(key), password, uuids, uuid_count, b"EKU9003173C9",
                              fecha.encode(), CFDI_CANCELACION, b"02", b"", 0, b"")
        return self.lib.call("cfdi33_sign_file", request)

    def test_stamp_sign_cancel_and_query(self):
        status, stamped = self.lib.call("cfdi33_stamp_cfdi", self.context,
                                        self.request(CFDI_4_0, self.document))
        self.assertEqual((status, stamped["type"], stamped["kind"]), (0, SUCCESS, TFD_1_1),
                         stamped)
        uuid = stamped["stamp"]["uuid"]
        self.assertEqual(len(uuid), 36)
        self.assertEqual(stamped["stamp"]["version"], "1.1")
        self.assertEqual(stamped["stamp"]["rfc_prov_certif"], "SBX010101AB1")
        self.assertTrue(stamped["stamp"]["sello_sat"] and stamped["stamp"]["sello_cfd"])
        self.assertEqual(stamped["saldo"], "999")

        status, signed = self.sign(uuid, stamped["stamp"]["fecha_timbrado"])
        self.assertEqual(status, 0, signed["message"])
        self.assertIn(uuid, signed["signed_xml"])

        status, cancelled = self.lib.call(
            "cfdi33_cancel_cfdi", self.context,
            self.request(CFDI_CANCELACION, signed["signed_xml"].encode()))
        self.assertEqual((status, cancelled["kind"]), (0, ACUSE_CANCELACION), cancelled)
        self.assertIn("<EstatusUUID>201</EstatusUUID>", cancelled["responses"][0][1])

        query = "?re=EKU9003173C9&rr=COSC8001137NA&tt=3248.00&id=" + uuid
        status, state = self.lib.call("cfdi33_cancel_cfdi", self.context,
                                      self.request(CONSULTA, query.encode()))
        self.assertEqual(status, 0)
        self.assertIn("En proceso", state["responses"][0][1])

    def test_information_lists_and_rates(self):
        rfcs, rfc_count = texts("EKU9003173C9", "LAN7008173R5")
        request = InformationRequest(ctypes.sizeof(InformationRequest), hostenv.TOKEN.encode())
        request.data_type, request.rfcs, request.rfc_count = DATA_RFC, rfcs, rfc_count
        status, registry = self.lib.call("cfdi33_get_information", self.context, request)
        self.assertEqual(status, 0, registry)
        self.assertEqual([(rfc, estatus) for rfc, estatus, _, _ in registry["rfcs"]],
                         [("EKU9003173C9", 1), ("LAN7008173R5", 2)])

        request = InformationRequest(ctypes.sizeof(InformationRequest), hostenv.TOKEN.encode())
        request.data_type, request.date, request.moneda = DATA_EXCHANGE_RATE, b"2024-03-05", b"USD"
        status, rate = self.lib.call("cfdi33_get_information", self.context, request)
        self.assertEqual((status, rate["moneda"]), (0, "USD"))
        self.assertAlmostEqual(rate["monto"], 16.922)

    def test_refusals_and_the_error_list(self):
        status, refused = self.lib.call("cfdi33_stamp_cfdi", self.context,
                                        self.request(CFDI_4_0, self.document, token="nope"))
        self.assertEqual((status, refused["type"]), (0, FAIL))
        self.assertEqual([code for code, _, _ in refused["errors"]], ["SBX001"])

        failing = Context(ctypes.sizeof(Context), (self.loopback.url + "/fail").encode())
        status, failed = self.lib.call("cfdi33_stamp_cfdi", failing,
                                       self.request(CFDI_4_0, self.document))
        self.assertEqual((status, failed["type"]), (0, FAIL))
        self.assertEqual(failed["errors"], [("E1", "primero", "detalle 1"),
                                            ("E2", "segundo", "detalle 2")])

        small = Context(ctypes.sizeof(Context) - 4, self.sandbox.url.encode())
        status, invalid = self.lib.call("cfdi33_stamp_cfdi", small,
                                        self.request(CFDI_4_0, self.document))
        self.assertEqual((status, invalid["code"]), (15, 15))
        self.assertTrue(invalid["message"])


if __name__ == "__main__":
    LIBRARY, SANDBOX, FIXTURES = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
