<?php
// The peer of the batch sealing benchmark, in the stack most PHP invoicing
// code uses: DOMDocument, one XSLTProcessor with the cadena original
// transform imported once, openssl_sign with SHA-256, in one process.
//   php php-sealer.php TRANSFORM.xslt CERT.cer KEY.key PASSWORD_FILE IN_DIR OUT_DIR
[, $transform, $cer, $key, $password_file, $in, $out] = $argv;
// The transforms declare XSLT 2.0 and libxslt says so for each; it runs them as 1.0.
libxml_use_internal_errors(true);
$style = new DOMDocument();
$style->load($transform);
$processor = new XSLTProcessor();
$processor->importStylesheet($style);
$certificate = base64_encode(file_get_contents($cer));
$pem = fn($label, $der) => "-----BEGIN $label-----\n" . chunk_split(base64_encode($der), 64, "\n") . "-----END $label-----\n";
$number = hex2bin(openssl_x509_parse($pem('CERTIFICATE', file_get_contents($cer)))['serialNumberHex']);
$private = openssl_pkey_get_private($pem('ENCRYPTED PRIVATE KEY', file_get_contents($key)), rtrim(file_get_contents($password_file), "\r\n"));
$files = glob("$in/*.xml");
foreach ($files as $file) {
    $document = new DOMDocument();
    $document->load($file);
    $root = $document->documentElement;
    $root->setAttribute('NoCertificado', $number);
    $root->setAttribute('Certificado', $certificate);
    openssl_sign($processor->transformToXml($document), $signature, $private, OPENSSL_ALGO_SHA256);
    $root->setAttribute('Sello', base64_encode($signature));
    $document->save("$out/" . basename($file));
}
