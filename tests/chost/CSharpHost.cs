// A .NET host of the C interface through P/Invoke: stamp, sign, cancel and
// ask for an RFC list through the sandbox, and read a loopback server's error
// list. Arguments as for the C host:
//   CSharpHost.exe SANDBOX_URL TOKEN LOOPBACK_URL DOCUMENT CERTIFICATE KEY PASSWORD_FILE
// Texts are marshalled as LPStr, the host's ANSI text: ASCII throughout here.
using System;
using System.IO;
using System.Runtime.InteropServices;

[StructLayout(LayoutKind.Sequential)]
struct Context {
    public uint struct_size;
    [MarshalAs(UnmanagedType.LPStr)] public string service_url;
    public int reserved;
    [MarshalAs(UnmanagedType.LPStr)] public string proxy_host, proxy_user, proxy_password;
    public int proxy_port;
}

[StructLayout(LayoutKind.Sequential)]
struct StampingRequest {
    public uint struct_size;
    [MarshalAs(UnmanagedType.LPStr)] public string token, version, rfc, producto, version_producto,
        tipo_producto;
    public int document_type;
    [MarshalAs(UnmanagedType.LPStr)] public string xml_string;
}

[StructLayout(LayoutKind.Sequential)]
struct InformationRequest {
    public uint struct_size;
    [MarshalAs(UnmanagedType.LPStr)] public string token, version, rfc, producto, version_producto,
        tipo_producto;
    public int data_type;
    [MarshalAs(UnmanagedType.LPStr)] public string service_version;
    public IntPtr rfcs;
    public uint rfc_count;
    [MarshalAs(UnmanagedType.LPStr)] public string date, moneda, codigo_postal;
}

[StructLayout(LayoutKind.Sequential)]
struct SignRequest {
    public uint struct_size;
    public IntPtr signer_data_1;
    public uint signer_data_1_size;
    public IntPtr signer_data_2;
    public uint signer_data_2_size;
    public IntPtr signer_text;
    public IntPtr uuids;
    public uint uuid_count;
    [MarshalAs(UnmanagedType.LPStr)] public string rfc, fecha;
    public int document_type;
    [MarshalAs(UnmanagedType.LPStr)] public string motivo, folio_sustitucion;
    public int accept;
    [MarshalAs(UnmanagedType.LPStr)] public string rfc_pac;
}

static class Native {
    const string Library = "cfdi33";
    [DllImport(Library)] public static extern int cfdi33_stamp_cfdi(ref Context c, ref StampingRequest r, out IntPtr result);
    [DllImport(Library)] public static extern int cfdi33_cancel_cfdi(ref Context c, ref StampingRequest r, out IntPtr result);
    [DllImport(Library)] public static extern int cfdi33_get_information(ref Context c, ref InformationRequest r, out IntPtr result);
    [DllImport(Library)] public static extern int cfdi33_sign_file(ref SignRequest r, out IntPtr result);
    [DllImport(Library)] public static extern void cfdi33_result_free(IntPtr result);
    [DllImport(Library)] public static extern int cfdi33_result_type(IntPtr result);
    [DllImport(Library)] public static extern int cfdi33_result_response_kind(IntPtr result);
    [DllImport(Library)] public static extern uint cfdi33_result_error_count(IntPtr result);
    [DllImport(Library)] public static extern IntPtr cfdi33_result_error_code(IntPtr result, uint index);
    [DllImport(Library)] public static extern IntPtr cfdi33_result_stamp_uuid(IntPtr result);
    [DllImport(Library)] public static extern IntPtr cfdi33_result_stamp_fecha_timbrado(IntPtr result);
    [DllImport(Library)] public static extern uint cfdi33_result_response_count(IntPtr result);
    [DllImport(Library)] public static extern IntPtr cfdi33_result_response_value(IntPtr result, uint index);
    [DllImport(Library)] public static extern uint cfdi33_result_rfc_count(IntPtr result);
    [DllImport(Library)] public static extern int cfdi33_result_rfc_estatus_registro(IntPtr result, uint index);
    [DllImport(Library)] public static extern IntPtr cfdi33_result_rfc_rfc(IntPtr result, uint index);
    [DllImport(Library)] public static extern IntPtr cfdi33_result_signed_xml(IntPtr result);
    [DllImport(Library)] public static extern IntPtr cfdi33_result_status_message(IntPtr result);

    // Result texts are the library's; they are copied before the object is freed.
    public static string Text(IntPtr text) { return Marshal.PtrToStringAnsi(text); }
}

static class CSharpHost {
    static int passed, failed;

    static void Check(bool ok, string what) {
        Console.WriteLine((ok ? "ok: " : "FAILED: ") + what);
        if (ok) passed++; else failed++;
    }

    static StampingRequest Request(string token, int type, string xml) {
        var request = new StampingRequest();
        request.struct_size = (uint)Marshal.SizeOf(typeof(StampingRequest));
        request.token = token;
        request.rfc = "EKU9003173C9";
        request.producto = "cfdi33";
        request.version_producto = "1";
        request.tipo_producto = "csharp-host";
        request.document_type = type;
        request.xml_string = xml;
        return request;
    }

    static Context ContextOf(string url) {
        var context = new Context();
        context.struct_size = (uint)Marshal.SizeOf(typeof(Context));
        context.service_url = url;
        return context;
    }

    // The signed cancellation of the UUID, or null.
    static string Sign(string uuid, string fecha, byte[] certificate, byte[] key, byte[] password) {
        var pinned = new[] { GCHandle.Alloc(certificate, GCHandleType.Pinned),
                             GCHandle.Alloc(key, GCHandleType.Pinned) };
        IntPtr passwordText = Marshal.AllocHGlobal(password.Length + 1);
        IntPtr uuidText = Marshal.StringToHGlobalAnsi(uuid);
        IntPtr uuids = Marshal.AllocHGlobal(IntPtr.Size);
        IntPtr result = IntPtr.Zero;
        try {
            Marshal.Copy(password, 0, passwordText, password.Length);
            Marshal.WriteByte(passwordText, password.Length, 0);
            Marshal.WriteIntPtr(uuids, uuidText);
            var request = new SignRequest();
            request.struct_size = (uint)Marshal.SizeOf(typeof(SignRequest));
            request.signer_data_1 = pinned[0].AddrOfPinnedObject();
            request.signer_data_1_size = (uint)certificate.Length;
            request.signer_data_2 = pinned[1].AddrOfPinnedObject();
            request.signer_data_2_size = (uint)key.Length;
            request.signer_text = passwordText;
            request.uuids = uuids;
            request.uuid_count = 1;
            request.rfc = "EKU9003173C9";
            request.fecha = fecha;
            request.document_type = 7;  // CFDI_CANCELACION
            request.motivo = "02";
            request.folio_sustitucion = "";
            request.rfc_pac = "";
            int status = Native.cfdi33_sign_file(ref request, out result);
            Console.WriteLine("  sign: " + status + " " + Native.Text(Native.cfdi33_result_status_message(result)));
            return status == 0 ? Native.Text(Native.cfdi33_result_signed_xml(result)) : null;
        } finally {
            Native.cfdi33_result_free(result);
            Marshal.FreeHGlobal(uuids);
            Marshal.FreeHGlobal(uuidText);
            Marshal.FreeHGlobal(passwordText);
            foreach (var handle in pinned) handle.Free();
        }
    }

    static int Main(string[] args) {
        if (args.Length != 7) {
            Console.Error.WriteLine("usage: CSharpHost.exe SANDBOX_URL TOKEN LOOPBACK_URL DOCUMENT CERTIFICATE KEY PASSWORD_FILE");
            return 2;
        }
        string token = args[1];
        var sandbox = ContextOf(args[0]);
        IntPtr result;

        var stamping = Request(token, 6, File.ReadAllText(args[3]));  // CFDI 4.0
        int code = Native.cfdi33_stamp_cfdi(ref sandbox, ref stamping, out result);
        string uuid = Native.Text(Native.cfdi33_result_stamp_uuid(result));
        string fecha = Native.Text(Native.cfdi33_result_stamp_fecha_timbrado(result));
        Check(code == 0 && Native.cfdi33_result_type(result) == 2 && uuid.Length == 36,
              "stamp: SUCCESS with a UUID");
        Native.cfdi33_result_free(result);

        string signedXml = Sign(uuid, fecha, File.ReadAllBytes(args[4]), File.ReadAllBytes(args[5]),
                                File.ReadAllBytes(args[6]));
        Check(signedXml != null && signedXml.Contains(uuid), "sign: a cancellation naming the UUID");

        var cancellation = Request(token, 7, signedXml);
        code = Native.cfdi33_cancel_cfdi(ref sandbox, ref cancellation, out result);
        Check(code == 0 && Native.cfdi33_result_response_kind(result) == 1 &&
                  Native.cfdi33_result_response_count(result) == 1 &&
                  Native.Text(Native.cfdi33_result_response_value(result, 0)).Contains("<EstatusUUID>201</EstatusUUID>"),
              "cancel: accepted (EstatusUUID 201)");
        Native.cfdi33_result_free(result);

        var information = new InformationRequest();
        information.struct_size = (uint)Marshal.SizeOf(typeof(InformationRequest));
        information.token = token;
        information.data_type = 1;  // RFC
        IntPtr[] rfcTexts = { Marshal.StringToHGlobalAnsi("EKU9003173C9"), Marshal.StringToHGlobalAnsi("LAN7008173R5") };
        information.rfcs = Marshal.AllocHGlobal(IntPtr.Size * rfcTexts.Length);
        for (int i = 0; i < rfcTexts.Length; i++) Marshal.WriteIntPtr(information.rfcs, i * IntPtr.Size, rfcTexts[i]);
        information.rfc_count = (uint)rfcTexts.Length;
        code = Native.cfdi33_get_information(ref sandbox, ref information, out result);
        Check(code == 0 && Native.cfdi33_result_rfc_count(result) == 2 &&
                  Native.Text(Native.cfdi33_result_rfc_rfc(result, 1)) == "LAN7008173R5" &&
                  Native.cfdi33_result_rfc_estatus_registro(result, 1) == 2,
              "information: the two RFCs");
        Native.cfdi33_result_free(result);
        Marshal.FreeHGlobal(information.rfcs);
        foreach (var text in rfcTexts) Marshal.FreeHGlobal(text);

        var loopback = ContextOf(args[2] + "/fail");
        code = Native.cfdi33_stamp_cfdi(ref loopback, ref stamping, out result);
        Check(code == 0 && Native.cfdi33_result_type(result) == 3 &&
                  Native.cfdi33_result_error_count(result) == 2 &&
                  Native.Text(Native.cfdi33_result_error_code(result, 1)) == "E2",
              "loopback: FAIL with two errors");
        Native.cfdi33_result_free(result);

        var tooSmall = ContextOf(args[0]);
        tooSmall.struct_size -= 4;
        code = Native.cfdi33_stamp_cfdi(ref tooSmall, ref stamping, out result);
        Check(code == 15, "a context struct_size too small: INVALID_ARGUMENT");
        Native.cfdi33_result_free(result);

        Console.WriteLine(passed + " passed, " + failed + " failed");
        return failed == 0 ? 0 : 1;
    }
}
