#pragma once

// A self-signed certificate for 127.0.0.1 (valid until 2126) and its key: a
// TLS server that no certificate authority vouches for. Test fixture only.

inline constexpr char kSelfSignedCertificate[] = R"(
-----BEGIN CERTIFICATE-----
MIIBkTCCATagAwIBAgIUAM3SPrNGvQeoIbtvIf20rg/snaswCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTE2NDQyMVoYDzIxMjYxMTIx
MTY0NDIxWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQae18UmU/3FiJWznWoaRfPu4IMrleqmbCV48vursH0Ex1tbGtTxQr+
emm3I8/7K96+PJRGpPtmfH5Bx26FkvV4o2QwYjAdBgNVHQ4EFgQULZ6W92R6IU3v
48hrF64O2IE1kJgwHwYDVR0jBBgwFoAULZ6W92R6IU3v48hrF64O2IE1kJgwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC
IQCMb+vDzpii7E7tr2stFQ6OzMJ1a4pi/TXjkNXbU8Tn7gIhAItk997IBf0WZwNa
F/S2893xFicWoF+vccipmWgC25az
-----END CERTIFICATE-----
)";

inline constexpr char kSelfSignedKey[] = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgSV4VExNS51zGjBGa
bhF/bFG/V5Ki/b942xFdHBXL86OhRANCAAQae18UmU/3FiJWznWoaRfPu4IMrleq
mbCV48vursH0Ex1tbGtTxQr+emm3I8/7K96+PJRGpPtmfH5Bx26FkvV4
-----END PRIVATE KEY-----
)";
