// SPDX-License-Identifier: MIT
package org.encore.test;

// The Java side of the bridge's round-trip test: remembers what it is given, answers it back.
public final class BridgeProbe {
  private static int pings;
  private static String remembered = "";

  private BridgeProbe() {}

  public static void ping() {
    pings++;
  }

  public static void remember(String text) {
    remembered = text;
  }

  public static String recall() {
    return remembered;
  }

  public static String pingCount() {
    return Integer.toString(pings);
  }

  public static String nothing() {
    return null;
  }

  public static void fail() {
    throw new IllegalStateException("probe failure");
  }
}
