#!/usr/bin/env python3
"""TLS in front of the school server, end to end: a real nginx (its own prefix, config and
process, no system service) with a throw-away CA and server certificate made by openssl in the
scenario's folder, serving the repository's sample configuration in front of kelo-school-server.
The app signs in and reaches the dashboard through it when it trusts the CA (`--ca-file`), and
refuses the certificate without it. Exit status: 0 passed, 1 failed, 77 skipped (a program is
not built, or nginx or openssl is missing).
"""

import os
import shutil
import socket
import subprocess
import sys
import time
import uuid

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from account_e2e import demo_account, sign_in_lines  # noqa: E402
from e2e_support import (SKIP, START_TIMEOUT, UNTIL, Client, Failed, SchoolServer, check, die_with_parent,  # noqa: E402
                         events_with, parsed, run_scenario, seen, state, stop_process)

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "school-server", "deploy", "nginx.conf")


def nginx_program():
    return shutil.which("nginx") or ("/usr/sbin/nginx" if os.access("/usr/sbin/nginx", os.X_OK) else None)


def openssl(*args, cwd):
    subprocess.run(["openssl"] + list(args), cwd=cwd, check=True, capture_output=True, timeout=START_TIMEOUT)


def make_certificates(folder):
    """A CA and a certificate for localhost and 127.0.0.1 signed by it; returns (ca, cert, key)."""
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "30",
            "-subj", "/CN=KELO throw-away test CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
            "-subj", "/CN=localhost", cwd=folder)
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "30", "-extfile", "server.ext", cwd=folder)
    return tuple(os.path.join(folder, n) for n in ("ca.pem", "server.pem", "server.key"))


def replaced(text, old, new, count=1):
    check(text.count(old) == count, "the sample nginx configuration no longer has %r %d times" % (old, count))
    return text.replace(old, new)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Nginx:
    """nginx in the foreground as one process (no master, no daemon), under its own prefix."""

    def __init__(self, program, work, upstream_port, cert, key):
        self.program = program
        self.prefix = os.path.join(work, "nginx")
        for d in ("logs", "tmp"):
            os.makedirs(os.path.join(self.prefix, d), exist_ok=True)
        with open(SAMPLE, encoding="utf-8") as f:
            site = f.read()
        self.port = free_port()
        site = replaced(site, "server 127.0.0.1:8780;", "server 127.0.0.1:%d;" % upstream_port)
        site = replaced(site, "listen 443 ssl http2;", "listen 127.0.0.1:%d ssl http2;" % self.port)
        site = replaced(site, "listen [::]:443 ssl http2;", "")
        site = replaced(site, "listen 80;", "listen 127.0.0.1:%d;" % free_port())
        site = replaced(site, "listen [::]:80;", "")
        site = replaced(site, "/etc/letsencrypt/live/school.example.ac.th/fullchain.pem", cert)
        site = replaced(site, "/etc/letsencrypt/live/school.example.ac.th/privkey.pem", key)
        site = replaced(site, "server_name school.example.ac.th;", "server_name localhost;", 2)
        with open(os.path.join(self.prefix, "kelo-school.conf"), "w", encoding="utf-8") as f:
            f.write(site)
        p = self.prefix
        temp = "".join("    %s_temp_path %s/tmp/%s;\n" % (k, p, k) for k in ("client_body", "proxy", "fastcgi",
                                                                          "uwsgi", "scgi"))
        with open(os.path.join(p, "nginx.conf"), "w", encoding="utf-8") as f:
            f.write("daemon off;\nmaster_process off;\nworker_processes 1;\npid %s/nginx.pid;\n"
                    "error_log %s/logs/error.log info;\nevents { worker_connections 64; }\n"
                    "http {\n    access_log %s/logs/access.log;\n%s    include %s/kelo-school.conf;\n}\n"
                    % (p, p, p, temp, p))
        self.log = open(os.path.join(work, "nginx.log"), "wb")
        self.proc = None

    def __enter__(self):
        p = self.prefix
        self.proc = subprocess.Popen([self.program, "-p", p, "-c", p + "/nginx.conf", "-e", p + "/logs/error.log"],
                                     stdout=self.log, stderr=self.log, preexec_fn=die_with_parent)
        deadline = time.time() + START_TIMEOUT
        while time.time() < deadline:
            check(self.proc.poll() is None, "nginx exited at start (see nginx/logs/error.log)")
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return self
            except OSError:
                time.sleep(0.05)
        raise Failed("nginx did not listen within %d s" % START_TIMEOUT)

    def __exit__(self, *exc):
        stop_process(self.proc)
        self.log.close()
        shutil.copy(os.path.join(self.prefix, "logs", "error.log"), os.path.join(self.prefix, "..", "nginx-error.log"))


def through_proxy(args, work, trusted):
    """The server, nginx in front with a fresh certificate; runs `scenario(server, url, ca)`."""
    ca, cert, key = make_certificates(work)
    with SchoolServer(args.school_server, work) as server:
        upstream = int(server.url.rstrip("/").rsplit(":", 1)[1])
        with Nginx(nginx_program(), work, upstream, cert, key) as nginx:
            trusted(server, "https://localhost:%d/" % nginx.port, ca)


def sign_in_through_tls_proxy(args, work):
    def scenario(server, url, ca):
        username, password = demo_account(server)
        uid = "E2E-TLS-" + uuid.uuid4().hex[:12]
        dumps, events = Client(args.kelo, work, "tls").run(
            uid, sign_in_lines(username, password) + ["until **/dashbox visible %d" % UNTIL, "dump main.json"], url,
            ["--ca-file", ca])
        d = dumps["main.json"]
        check(state(d, "USERN") == username, "the app belongs to %r, not %r" % (state(d, "USERN"), username))
        check(not seen(d, "firstscreen"), "the first screen is still up")
        dashboard = [r for r in map(parsed, events_with(events, '"mode":"1"')) if isinstance(r, dict)
                     and r.get("url", "").startswith(url) and r.get("fields", {}).get("mode") == "1"]
        check(dashboard, "no dashboard request went to %s" % url)
        check(all(r.get("status") == 200 and isinstance(r.get("reply"), dict) and r["reply"].get("dash") not in
                  (None, "-1") for r in dashboard), "a dashboard request through the proxy failed: %r" % dashboard)
        with open(os.path.join(work, "nginx", "logs", "access.log"), encoding="utf-8") as f:
            check("POST /App_Core.php" in f.read(), "nginx passed on no App_Core.php request")

    through_proxy(args, work, scenario)


def untrusted_certificate_refused(args, work):
    """Without --ca-file the certificate is refused: the start-up request fails, and after its
    time-out the app opens offline under the offline banner, as when no server answers."""
    def scenario(server, url, ca):
        uid = "E2E-NOCA-" + uuid.uuid4().hex[:12]
        dumps, events = Client(args.kelo, work, "noca").run(uid, ["until nonet visible %d" % UNTIL, "dump nonet.json"],
                                                            url)
        d = dumps["nonet.json"]
        check(state(d, "OFFLINE") == 1, "OFFLINE is %r with the certificate refused" % state(d, "OFFLINE"))
        requests = [parsed(e) for e in events_with(events, '"endpoint":"App_Core.php"')]
        check(requests, "the app sent no request")
        check(all("SSL" in (r.get("error") or "") and r.get("reply") is None for r in requests),
              "a request got past the certificate check: %r" % requests)
        with open(os.path.join(work, "nginx", "logs", "access.log"), encoding="utf-8") as f:
            check("App_Core.php" not in f.read(), "a request passed the proxy without a trusted certificate")

    through_proxy(args, work, scenario)


SCENARIOS = {f.__name__: f for f in (sign_in_through_tls_proxy, untrusted_certificate_refused)}


def main():
    if not nginx_program() or not shutil.which("openssl"):
        print("skipped: nginx or openssl is not installed (scripts/setup)")
        return SKIP
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
