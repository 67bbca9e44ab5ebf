"""What the office-suite helper scripts share: starting the suite's program on a private profile,
reaching it over its Python bridge, and ending it again. Imported by copy_from_draw.py and
paste_into_writer.py, which lie beside it."""
import contextlib
import os
import subprocess
import time

import uno


class OfficeError(Exception):
    pass


@contextlib.contextmanager
def running_office(soffice, work, name):
    """Starts the program with its profile in work and yields its component context; the program
    is waited for (and killed after 30 s) when the block ends. Raises OfficeError when it cannot
    be reached."""
    pipe = "%s%d" % (name, os.getpid())
    office = subprocess.Popen([
        soffice, "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
        "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.join(work, "profile")),
        "--accept=pipe,name=%s;urp;" % pipe])
    try:
        yield _connect(office, pipe)
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()


def _connect(office, pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    # The first start of a new profile takes a while.
    for _ in range(240):
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            if office.poll() is not None:
                raise OfficeError("the office program ended early")
            time.sleep(0.25)
    raise OfficeError("could not reach the office program")


def close_document(doc, desktop):
    """Closes the document and asks the program to end."""
    doc.close(True)
    try:
        desktop.terminate()
    except Exception:
        pass  # the bridge goes down with the program
